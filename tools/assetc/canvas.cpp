#include "canvas.h"

#include <cmath>
#include <limits>

#include "error.h"

namespace assetc {

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::Use(Index colour) {
    const Rgb& c = MasterPalette()[colour];
    cairo_set_source_rgb(cr_, c.R / 255.0, c.G / 255.0, c.B / 255.0);
    used_.insert(colour);
}

void Canvas::Smooth(bool on) {
    cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_NONE);
}

void Canvas::FillRect(double x, double y, double w, double h, Index colour) {
    Use(colour);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
}

void Canvas::FillCircle(double cx, double cy, double r, Index colour) {
    Use(colour);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * std::numbers::pi);
    cairo_fill(cr_);
}

void Canvas::FillAndStroke(Index colour, Index outline, double lineWidth) {
    Use(colour);
    cairo_fill_preserve(cr_);
    Use(outline);
    cairo_set_line_width(cr_, lineWidth);
    cairo_stroke(cr_);
}

void Canvas::Paste(const Image& image, int x, int y) {
    for (int j = 0; j < image.Height; ++j) {
        for (int i = 0; i < image.Width; ++i) {
            if (image.At(i, j) != 0) FillRect(x + i, y + j, 1, 1, image.At(i, j));
        }
    }
}

Index Canvas::Nearest(uint8_t r, uint8_t g, uint8_t b) const {
    const auto& palette = MasterPalette();
    Index best = used_.empty() ? 0 : *used_.begin();
    long bestDistance = std::numeric_limits<long>::max();
    for (Index i : used_) {
        long dr = palette[i].R - r, dg = palette[i].G - g, db = palette[i].B - b;
        long distance = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
        if (distance < bestDistance) bestDistance = distance, best = i;
    }
    return best;
}

Image Canvas::ToPicture() const {
    Image image(width_, height_);
    cairo_surface_flush(surface_);
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            uint32_t p = row[x];
            int a = static_cast<int>(p >> 24);
            auto channel = [&](int shift) {
                int v = static_cast<int>((p >> shift) & 0xFF);
                return static_cast<uint8_t>(a == 0 ? 0 : std::min(255, v * 255 / a));
            };
            image.At(x, y) = Nearest(channel(16), channel(8), channel(0));
        }
    }
    return image;
}

Image Canvas::ToSprite() const {
    Image image = ToPicture();
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            if ((row[x] >> 24) < 128) image.At(x, y) = 0;
        }
    }
    return image;
}

Image FromGrid(const std::string& name, const std::vector<std::string>& rows,
               const std::map<char, Index>& legend) {
    if (rows.empty()) Refuse(name, "empty grid");
    Image image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < image.Height; ++y) {
        if (rows[y].size() != rows[0].size())
            Refuse(name, "grid row " + std::to_string(y) + " is ragged");
        for (int x = 0; x < image.Width; ++x) {
            char c = rows[y][x];
            if (c == '.' || c == ' ') continue;
            auto found = legend.find(c);
            if (found == legend.end())
                Refuse(name, std::string("grid character '") + c + "' has no colour");
            image.At(x, y) = found->second;
        }
    }
    return image;
}

Cropped CropToInk(const Image& image) {
    int left = image.Width, right = -1, top = image.Height, bottom = -1;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            if (image.At(x, y) == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {Image(1, 1), 0, 0};
    Cropped out{Image(right - left + 1, bottom - top + 1), left, top};
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) out.Picture.At(x - left, y - top) = image.At(x, y);
    }
    return out;
}

Image Outlined(const Image& image, Index outline) {
    Image out(image.Width + 2, image.Height + 2);
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            if (image.At(x, y) == 0) continue;
            for (int dy = 0; dy <= 2; ++dy) {
                for (int dx = 0; dx <= 2; ++dx) {
                    if (out.At(x + dx, y + dy) == 0) out.At(x + dx, y + dy) = outline;
                }
            }
        }
    }
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            if (image.At(x, y) != 0) out.At(x + 1, y + 1) = image.At(x, y);
        }
    }
    return out;
}

}  // namespace assetc
