// The icon is pixel art like the game: drawn once at 64 pixels, shown at
// whole multiples above (128, 256: every pixel a sharp square) and averaged
// down below, where a desktop shows it as small as a letter.
#include "icon.h"

#include <cairo.h>

#include <filesystem>

#include "canvas.h"
#include "error.h"
#include "palette.h"
#include "zottel_figure.h"

namespace assetc {
namespace {

constexpr int kDrawn = 64;

Image Drawing() {
    Canvas canvas(kDrawn, kDrawn);
    canvas.Smooth(false);  // hard pixel edges: a blend would snap to some far colour
    cairo_t* cr = canvas.Cr();
    auto tile = [&] {
        constexpr double r = 12, s = kDrawn - 2, o = 1;
        cairo_new_path(cr);
        cairo_arc(cr, o + s - r, o + r, r, -std::numbers::pi / 2, 0);
        cairo_arc(cr, o + s - r, o + s - r, r, 0, std::numbers::pi / 2);
        cairo_arc(cr, o + r, o + s - r, r, std::numbers::pi / 2, std::numbers::pi);
        cairo_arc(cr, o + r, o + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
        cairo_close_path(cr);
    };
    tile();
    canvas.Use(pal::Sky);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    canvas.FillRect(0, 48, kDrawn, kDrawn - 48, pal::Grass);
    canvas.FillRect(0, 48, kDrawn, 2, pal::GrassLight);
    cairo_restore(cr);
    tile();
    canvas.Use(pal::Outline);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    zottel::Pose pose;
    pose.Look = zottel::Eyes::Happy;
    pose.Smile = zottel::Mouth::Grin;
    pose.PawLeft = {-7, -4};  // waving
    const Image figure = zottel::Crop(zottel::Draw(pose));
    canvas.Paste(figure, (kDrawn - figure.Width) / 2, 54 - figure.Height);
    return canvas.ToSprite();
}

// The drawing in true colour, colour 0 see-through.
cairo_surface_t* ToSurface(const Image& image) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width, image.Height);
    const auto& palette = MasterPalette();
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.Height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < image.Width; ++x) {
            const Index c = image.At(x, y);
            const Rgb& rgb = palette[c];
            row[x] =
                c == 0 ? 0u : 0xFF000000u | uint32_t{rgb.R} << 16 | uint32_t{rgb.G} << 8 | rgb.B;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

void WriteSize(cairo_surface_t* drawn, int size, const std::string& path) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(out);
    const double scale = static_cast<double>(size) / kDrawn;
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, drawn, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             size >= kDrawn ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(out, path.c_str());
    cairo_surface_destroy(out);
    if (status != CAIRO_STATUS_SUCCESS) throw AssetError("cannot write " + path);
}

}  // namespace

std::vector<std::string> WriteIcons(const std::string& directory) {
    std::filesystem::create_directories(directory);
    cairo_surface_t* drawn = ToSurface(Drawing());
    std::vector<std::string> paths;
    try {
        for (int size : kIconSizes) {
            paths.push_back(directory + "/zottel-" + std::to_string(size) + ".png");
            WriteSize(drawn, size, paths.back());
        }
    } catch (...) {
        cairo_surface_destroy(drawn);
        throw;
    }
    cairo_surface_destroy(drawn);
    return paths;
}

}  // namespace assetc
