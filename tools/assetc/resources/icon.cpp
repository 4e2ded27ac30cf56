// The icon is pixel art like the game: drawn at 64 pixels, shown at whole
// multiples above (128, 256: every pixel a sharp square) and averaged down
// to 48. The small sizes a desktop shows as small as a letter are drawn for
// their size, as icon themes do: 32, 24 and 22 with Zottel halved pixel by
// pixel (his eyes and grin kept) on a tile drawn at that size, 16 by hand.
#include "icon.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "canvas.h"
#include "error.h"
#include "palette.h"
#include "zottel_figure.h"

namespace assetc {
namespace {

constexpr int kDrawn = 64;

// A rounded tile of sky over a strip of meadow filling the canvas, with a
// rim of width rim; the meadow starts at grassTop.
void Tile(Canvas& canvas, int size, double radius, double rim, int grassTop) {
    canvas.Smooth(false);  // hard pixel edges: a blend would snap to some far colour
    cairo_t* cr = canvas.Cr();
    auto tile = [&] {
        const double r = radius, o = rim / 2, s = size - rim;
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
    canvas.FillRect(0, grassTop, size, size - grassTop, pal::Grass);
    canvas.FillRect(0, grassTop, size, std::max(1, size / 32), pal::GrassLight);
    cairo_restore(cr);
    tile();
    canvas.Use(pal::Outline);
    cairo_set_line_width(cr, rim);
    cairo_stroke(cr);
}

Image Figure(zottel::Eyes look = zottel::Eyes::Happy) {
    zottel::Pose pose;
    pose.Look = look;
    pose.Smile = zottel::Mouth::Grin;
    pose.PawLeft = {-7, -4};  // waving
    return zottel::Crop(zottel::Draw(pose));
}

Image Drawing() {
    Canvas canvas(kDrawn, kDrawn);
    Tile(canvas, kDrawn, 12, 2, 48);
    const Image figure = Figure();
    canvas.Paste(figure, (kDrawn - figure.Width) / 2, 54 - figure.Height);
    return canvas.ToSprite();
}

// Zottel at half size: each 2 x 2 block becomes the colour that wins its
// vote, where the eyes, pupils and mouth count more than fur, so that his
// face survives.
Image Halved(const Image& image) {
    Image out((image.Width + 1) / 2, (image.Height + 1) / 2);
    for (int y = 0; y < out.Height; ++y) {
        for (int x = 0; x < out.Width; ++x) {
            std::map<Index, double> votes;
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    int sx = 2 * x + i, sy = 2 * y + j;
                    Index c = sx < image.Width && sy < image.Height ? image.At(sx, sy) : 0;
                    votes[c] += c == pal::Pupil                         ? 3.0
                                : c == pal::EyeWhite || c == pal::Mouth ? 2.0
                                : c == 0                                ? 1.1
                                                                        : 1.0;
                }
            }
            out.At(x, y) = std::max_element(votes.begin(), votes.end(), [](auto& a, auto& b) {
                               return a.second < b.second;
                           })->first;
        }
    }
    return out;
}

// The figure without its outer rim, which halving would break up; the
// outlines inside (eyes, mouth) stay.
Image Unrimmed(const Image& image) {
    Image out = image;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            if (image.At(x, y) != pal::Outline) continue;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= image.Width || ny >= image.Height ||
                    image.At(nx, ny) == 0)
                    out.At(x, y) = 0;
            }
        }
    }
    return out;
}

Image SmallDrawing(int size) {
    Canvas canvas(size, size);
    Tile(canvas, size, size / 5.0, 1, size * 3 / 4);
    const Image figure = zottel::Rimmed(Halved(Unrimmed(Figure(zottel::Eyes::Open))), pal::Outline);
    canvas.Paste(figure, (size - figure.Width) / 2, size - 2 - figure.Height);
    return canvas.ToSprite();
}

std::map<char, Index> Legend16() {
    std::map<char, Index> legend = zottel::PixelLegend();
    legend.insert(
        {{'O', pal::Outline}, {'s', pal::Sky}, {'g', pal::Grass}, {'G', pal::GrassLight}});
    return legend;
}

// 16 pixels, by hand: the tile, and Zottel's horns, eyes, cheeks, grin,
// belly and feet, one pixel each where they count.
Image Drawing16() {
    return FromGrid("zottel-16.png",
                    {
                        ".OOOOOOOOOOOOOO.",  //
                        "OssshsssssshsssO",  //
                        "OsssohooooohossO",  //
                        "OssolllffffdossO",  //
                        "OsolwwffffwwdosO",  //
                        "OsofwpffffwpdosO",  //
                        "OsofcffffffcdosO",  //
                        "OsoffmmmmmmfdosO",  //
                        "OsofffmmmmffdosO",  //
                        "OsodfbbbbbbfdosO",  //
                        "OgoddbbbbbbddogO",  //
                        "OggoddddddddoggO",  //
                        "OGgooodoodooogGO",  //
                        "OgggoFFggFFogggO",  //
                        "OgggoooggooogggO",  //
                        ".OOOOOOOOOOOOOO.",
                    },
                    Legend16());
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

// Writes a drawing of drawnSize pixels at size pixels: whole multiples
// pixel for pixel, smaller sizes averaged.
void WriteSize(cairo_surface_t* drawn, int size, int drawnSize, const std::string& path) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(out);
    const double scale = static_cast<double>(size) / drawnSize;
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, drawn, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             size >= drawnSize ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(out, path.c_str());
    cairo_surface_destroy(out);
    if (status != CAIRO_STATUS_SUCCESS) throw AssetError("cannot write " + path);
}

}  // namespace

std::vector<std::string> WriteIcons(const std::string& directory) {
    std::filesystem::create_directories(directory);
    std::vector<std::string> paths;
    for (int size : kIconSizes) {
        paths.push_back(directory + "/zottel-" + std::to_string(size) + ".png");
        const bool drawnForSize = size <= 32;
        const Image image = size == 16     ? Drawing16()
                            : drawnForSize ? SmallDrawing(size)
                                           : Drawing();
        cairo_surface_t* drawn = ToSurface(image);
        try {
            WriteSize(drawn, size, image.Width, paths.back());
        } catch (...) {
            cairo_surface_destroy(drawn);
            throw;
        }
        cairo_surface_destroy(drawn);
    }
    return paths;
}

}  // namespace assetc
