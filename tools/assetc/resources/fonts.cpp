// The three fonts, from Andika (designed for beginning readers; Debian's
// fonts-sil-andika). The program's "*" and "/" are drawn as the signs German
// children learn, a raised dot and a colon on the height of "+", except in
// FONT2, where game 4 draws its fraction bars with "_" and "/".
#include <algorithm>

#include "canvas.h"
#include "glyphs.h"
#include "registry.h"

namespace assetc {
namespace {

const std::string kAndikaBold = ZOTTEL_SYSTEM_FONTS "/truetype/andika/Andika-Bold.ttf";
const std::string kAndika = ZOTTEL_SYSTEM_FONTS "/truetype/andika/Andika-Regular.ttf";

GlyphSpec Operator(char code, char32_t source, double scale = 1.0, int width = 0) {
    return {.Code = code, .Source = source, .OnMathAxis = true, .Scale = scale, .Width = width};
}

GlyphSpec Shaped(char code, Sign shape, int shapeWidth, int width = 0) {
    return {.Code = code, .Shape = shape, .ShapeWidth = shapeWidth, .Width = width};
}

std::vector<GlyphSpec> With(std::vector<GlyphSpec> specs, const std::vector<GlyphSpec>& more) {
    specs.insert(specs.end(), more.begin(), more.end());
    return specs;
}

// Game 1's marks "r" (right) and "f" (wrong) as a child reads them: a green
// tick and a red cross, as tall as the font's line so that the opaque row of
// marks stays even.
Image Mark(bool right, int height) {
    int width = height / 2;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    double unit = width / 10.0, top = height * 0.3, bottom = height * 0.82;
    auto path = [&] {
        cairo_new_path(cr);
        if (right) {
            cairo_move_to(cr, 1.5 * unit, top + (bottom - top) * 0.55);
            cairo_line_to(cr, 4 * unit, bottom);
            cairo_line_to(cr, 8.5 * unit, top - unit);
        } else {
            cairo_move_to(cr, 2 * unit, top);
            cairo_line_to(cr, 8 * unit, bottom);
            cairo_move_to(cr, 8 * unit, top);
            cairo_line_to(cr, 2 * unit, bottom);
        }
    };
    path();
    cairo_set_line_width(cr, 3.4 * unit);
    canvas.Use(pal::TextOutline);
    cairo_stroke(cr);
    path();
    cairo_set_line_width(cr, 1.6 * unit);
    canvas.Use(right ? pal::TextGreen : pal::TextRed);
    cairo_stroke(cr);
    return canvas.ToSprite();
}

// Large letters: title, game 1's equations, marks and rating words.
Bytes Font1() {
    FontStyle style{.Name = "FONT1.FNT",
                    .File = kAndikaBold,
                    .PixelSize = 40,
                    .Fill = pal::TextGold,
                    .FillTop = pal::TextGoldLight,
                    .FillBottom = pal::TextGoldDark,
                    .Outline = pal::TextOutline,
                    .OutlineWidth = 2,
                    .Shadow = pal::TextShadow,
                    .ShadowDx = 2,
                    .ShadowDy = 2};
    std::vector<GlyphSpec> specs = With(GlyphsFor("0123456789+-=?KAROSZTELNJMI"),
                                        {Operator('*', U'\u00B7', 1.8), Operator('/', U':')});
    std::vector<Glyph> glyphs = RenderFont(style, specs);
    int height = glyphs.front().Picture.Height;
    glyphs.push_back({'r', Mark(true, height)});
    glyphs.push_back({'f', Mark(false, height)});
    return EncodeFont(style.Name, glyphs);
}

// The exercises' numbers: ten rows of digit, white on a dark rim; the
// fraction bars and operators have the widths game 4's layout counts on.
Bytes Font2() {
    FontStyle style{.Name = "FONT2.FNT",
                    .File = kAndikaBold,
                    .PixelSize = 10,
                    .Monochrome = true,
                    .Fill = pal::TextWhite,
                    .Outline = pal::TextOutline,
                    .OutlineWidth = 1};
    std::vector<GlyphSpec> specs =
        With(GlyphsFor("0123456789?SuperGthso"),
             {Shaped('+', Sign::Plus, 11, 13), Shaped('-', Sign::Bar, 11, 13),
              Shaped('=', Sign::Equals, 11, 13), Shaped('*', Sign::Dot, 6, 13),
              Shaped('_', Sign::Bar, 14), Shaped('/', Sign::Bar, 25)});
    return EncodeFont(style.Name, RenderFont(style, specs));
}

// Menu labels and options items: small, so dark letters without a rim or
// shadow, which would not leave them room in their boxes; the pictures give
// them light plates to stand on.
Bytes Font3() {
    FontStyle style{.Name = "FONT3.FNT",
                    .File = kAndikaBold,
                    .PixelSize = 10,
                    .Monochrome = true,
                    .Fill = pal::TextOutline,
                    .OutlineWidth = 0};
    return EncodeFont(style.Name, RenderFont(style, GlyphsFor("12345678spielnormalxtzuamkfb")));
}

const Resource kFont1("FONT1.FNT", Font1);
const Resource kFont2("FONT2.FNT", Font2);
const Resource kFont3("FONT3.FNT", Font3);

}  // namespace
}  // namespace assetc
