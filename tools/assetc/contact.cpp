#include "contact.h"

#include <cairo.h>

#include <algorithm>
#include <functional>

#include "check.h"
#include "error.h"
#include "manifest.h"
#include "program.h"

namespace assetc {
namespace {

constexpr int kSheetWidth = 1360;
constexpr int kMargin = 16;
constexpr int kLabelHeight = 18;
constexpr Rgb kBackdrop = {112, 132, 150};  // mid tone: light and dark ink both show

// A flowing layout of labelled tiles, drawn in two passes: measure, then paint.
class Sheet {
public:
    using Painter = std::function<void(cairo_t*, int x, int y)>;

    void Heading(const std::string& text) {
        NewRow();
        tiles_.push_back({text, kMargin, y_, 0, 0, nullptr, true});
        y_ += 26;
    }
    void Tile(const std::string& label, int width, int height, Painter paint) {
        if (x_ + width > kSheetWidth - kMargin && x_ > kMargin) NewRow();
        tiles_.push_back({label, x_, y_, width, height, std::move(paint), false});
        x_ += std::max(width, static_cast<int>(label.size()) * 7) + kMargin;
        rowHeight_ = std::max(rowHeight_, height + kLabelHeight);
    }
    void Write(const std::string& path) {
        NewRow();
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSheetWidth, y_ + kMargin);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.93, 0.93, 0.90);
        cairo_paint(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        int headingY = kMargin;
        for (const TileSpec& tile : tiles_) {
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
            if (tile.IsHeading) {
                headingY = tile.Y;
                cairo_set_font_size(cr, 17);
                cairo_move_to(cr, kMargin, tile.Y + 18);
                cairo_show_text(cr, tile.Label.c_str());
                continue;
            }
            cairo_set_font_size(cr, 11);
            cairo_move_to(cr, tile.X, tile.Y + 12);
            cairo_show_text(cr, tile.Label.c_str());
            tile.Paint(cr, tile.X, tile.Y + kLabelHeight);
        }
        (void)headingY;
        cairo_surface_write_to_png(surface, path.c_str());
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }

private:
    struct TileSpec {
        std::string Label;
        int X, Y, Width, Height;
        Painter Paint;
        bool IsHeading;
    };
    void NewRow() {
        if (x_ > kMargin) y_ += rowHeight_ + kMargin;
        x_ = kMargin;
        rowHeight_ = 0;
        if (tiles_.empty() && y_ == 0) y_ = kMargin;
    }

    std::vector<TileSpec> tiles_;
    int x_ = kMargin;
    int y_ = kMargin;
    int rowHeight_ = 0;
};

// Paints indexed pixels, scaled; colour 0 is left out when transparent.
void PaintImage(cairo_t* cr, const Image& image, const std::vector<Rgb>& palette, int x, int y,
                int scale, bool transparent, Rgb backdrop = kBackdrop) {
    cairo_set_source_rgb(cr, backdrop.R / 255.0, backdrop.G / 255.0, backdrop.B / 255.0);
    cairo_rectangle(cr, x, y, image.Width * scale, image.Height * scale);
    cairo_fill(cr);
    for (int j = 0; j < image.Height; ++j) {
        for (int i = 0; i < image.Width; ++i) {
            Index c = image.At(i, j);
            if (transparent && c == 0) continue;
            cairo_set_source_rgb(cr, palette[c].R / 255.0, palette[c].G / 255.0,
                                 palette[c].B / 255.0);
            cairo_rectangle(cr, x + i * scale, y + j * scale, scale, scale);
            cairo_fill(cr);
        }
    }
}

std::vector<Rgb> Master() {
    const auto& p = MasterPalette();
    return {p.begin(), p.end()};
}

void AddPicture(Sheet& sheet, const std::string& name, const Bytes& bytes) {
    Picture picture = DecodePcx(name, bytes);
    sheet.Tile(name + " (" + std::to_string(bytes.size()) + " bytes)", 640, 400,
               [picture](cairo_t* cr, int x, int y) {
                   PaintImage(cr, picture.Pixels, picture.Palette, x, y, 2, false);
               });
}

void AddSprite(Sheet& sheet, const std::string& name, const Bytes& bytes) {
    Sprite sprite = DecodeSprite(name, bytes);
    int scale = sprite.Pixels.Width > 100 ? 2 : 4;
    std::string label = name + " " + std::to_string(sprite.Pixels.Width) + "x" +
                        std::to_string(sprite.Pixels.Height) + (sprite.Mode == 1 ? " opaque" : "");
    sheet.Tile(label, sprite.Pixels.Width * scale, sprite.Pixels.Height * scale,
               [sprite, scale](cairo_t* cr, int x, int y) {
                   PaintImage(cr, sprite.Pixels, Master(), x, y, scale, sprite.Mode != 1);
               });
}

void AddAnimation(Sheet& sheet, const std::string& name, const Bytes& bytes) {
    AnimationData animation = DecodeAnimation(name, bytes);
    sheet.Heading(name + ": " + std::to_string(animation.Frames.size()) + " frames, program of " +
                  std::to_string(animation.Program.size()) + " bytes, restart and steps:");
    int scale = 3;
    for (const FrameRun& run : FramesInProgramOrder(animation.Program)) {
        const Frame& frame = animation.Frames[run.Frame - 1];
        std::string label = "frame " + std::to_string(run.Frame) + " x" +
                            std::to_string(run.Calls) + " @" + std::to_string(frame.OffsetX) + "," +
                            std::to_string(frame.OffsetY);
        sheet.Tile(label, frame.Picture.Width * scale, frame.Picture.Height * scale,
                   [frame, scale, mode = animation.Mode](cairo_t* cr, int x, int y) {
                       PaintImage(cr, frame.Picture, Master(), x, y, scale, mode != 1);
                   });
    }
}

// A text as DrawString draws it: glyphs hang from one top row, 2 pixels
// apart, 9 pixels for a character without a glyph.
Image Render(const std::vector<Glyph>& glyphs, const std::string& text) {
    int height = 1;
    for (const Glyph& g : glyphs) height = std::max(height, g.Picture.Height);
    Image line(std::max(1, StringWidth(glyphs, text)), height);
    int x = 0;
    for (char c : text) {
        const Glyph* found = nullptr;
        for (const Glyph& g : glyphs) {
            if (g.Code == static_cast<uint8_t>(c)) found = &g;
        }
        if (!found) {
            x += 9;
            continue;
        }
        for (int j = 0; j < found->Picture.Height; ++j) {
            for (int i = 0; i < found->Picture.Width; ++i) {
                if (found->Picture.At(i, j)) line.At(x + i, j) = found->Picture.At(i, j);
            }
        }
        x += found->Picture.Width + 2;
    }
    return line;
}

void AddFont(Sheet& sheet, const std::string& name, const Bytes& bytes) {
    std::vector<Glyph> glyphs = DecodeFont(name, bytes);
    sheet.Heading(name + ": " + std::to_string(glyphs.size()) + " glyphs, line height " +
                  std::to_string(glyphs.empty() ? 0 : glyphs[0].Picture.Height));
    int scale = glyphs.empty() || glyphs[0].Picture.Height > 20 ? 2 : 4;
    for (const Glyph& g : glyphs) {
        std::string label =
            std::string(1, static_cast<char>(g.Code)) + " " + std::to_string(g.Picture.Width);
        sheet.Tile(label, g.Picture.Width * scale, g.Picture.Height * scale,
                   [g, scale](cairo_t* cr, int x, int y) {
                       PaintImage(cr, g.Picture, Master(), x, y, scale, true);
                   });
    }
    for (const FontRequirements& font : FontsAndTexts()) {
        if (name != font.Font) continue;
        sheet.Heading(name + " texts as drawn (2x):");
        for (const DrawnText& text : font.Texts) {
            Image line = Render(glyphs, text.Text);
            sheet.Tile("\"" + text.Text + "\" " + std::to_string(StringWidth(glyphs, text.Text)),
                       line.Width * 2, line.Height * 2, [line](cairo_t* cr, int x, int y) {
                           PaintImage(cr, line, Master(), x, y, 2, true);
                       });
        }
    }
}

void AddLines(Sheet& sheet, const std::string& name, const Bytes& bytes,
              const std::map<std::string, Bytes>& resources) {
    sheet.Heading(name + " in FONT2.FNT (task, then solution):");
    auto font = resources.find("FONT2.FNT");
    if (font == resources.end()) return;
    std::vector<Glyph> glyphs = DecodeFont(font->first, font->second);
    for (const LinePair& pair : ReadLines(name, bytes)) {
        for (const std::string& text : {pair.Task, pair.Solution}) {
            Image line = Render(glyphs, text);
            sheet.Tile("\"" + text + "\"", line.Width * 2, line.Height * 2,
                       [line](cairo_t* cr, int x, int y) {
                           PaintImage(cr, line, Master(), x, y, 2, true);
                       });
        }
    }
}

}  // namespace

void WriteContactSheet(const std::string& pngPath, const std::map<std::string, Bytes>& resources) {
    Sheet sheet;
    sheet.Heading("Sprites");
    for (const auto& [name, bytes] : resources) {
        if (name.ends_with(".SPR")) AddSprite(sheet, name, bytes);
    }
    for (const auto& [name, bytes] : resources) {
        if (name.ends_with(".ANM")) AddAnimation(sheet, name, bytes);
    }
    for (const auto& [name, bytes] : resources) {
        if (name.ends_with(".FNT")) AddFont(sheet, name, bytes);
    }
    if (auto lines = resources.find("LINES.TXT"); lines != resources.end()) {
        AddLines(sheet, lines->first, lines->second, resources);
    }
    sheet.Heading("Pictures");
    for (const auto& [name, bytes] : resources) {
        if (name.ends_with(".PCX")) AddPicture(sheet, name, bytes);
    }
    sheet.Write(pngPath);
}

}  // namespace assetc
