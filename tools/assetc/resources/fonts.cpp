// The three fonts, from Andika (designed for beginning readers; Debian's
// fonts-sil-andika), but for FONT2's digits and "?", which are drawn by hand
// at that size. The program's "*" and "/" are drawn as the signs German
// children learn, a raised dot and a colon on the height of "+", except in
// FONT2, where game 4 draws its fraction bars with "_" and "/".
#include <algorithm>

#include "canvas.h"
#include "error.h"
#include "glyphs.h"
#include "languages.h"
#include "registry.h"

namespace assetc {
namespace {

const std::string kAndikaBold = ZOTTEL_SYSTEM_FONTS "/truetype/andika/Andika-Bold.ttf";
const std::string kAndika = ZOTTEL_SYSTEM_FONTS "/truetype/andika/Andika-Regular.ttf";

GlyphRecipe Operator(char code, char32_t source, double scale = 1.0, int width = 0) {
    return {.Code = code, .Source = source, .OnMathAxis = true, .Scale = scale, .Width = width};
}

GlyphRecipe Shaped(char code, Sign shape, int shapeWidth, int width = 0) {
    return {.Code = code, .Shape = shape, .ShapeWidth = shapeWidth, .Width = width};
}

std::vector<GlyphRecipe> With(std::vector<GlyphRecipe> recipes,
                              const std::vector<GlyphRecipe>& more) {
    recipes.insert(recipes.end(), more.begin(), more.end());
    return recipes;
}

// The other languages load each font's twin: the same glyphs, and after
// them the letters their texts need besides (German runs never load it).
std::vector<GlyphRecipe> ForLanguages(const FontStyle& style,
                                      const std::vector<GlyphRecipe>& recipes, bool languages) {
    return languages ? With(recipes, LanguageGlyphs(style.Name, recipes)) : recipes;
}

std::string FontName(const FontStyle& style, bool languages) {
    return languages ? LanguageFontName(style.Name) : style.Name;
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
Bytes Font1(bool languages) {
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
    std::vector<GlyphRecipe> recipes =
        With(GlyphsFor("0123456789+=?KAROSZTELNJMI"),
             {Operator('-', U'\u2212'), Operator('*', U'\u00B7', 1.8), Operator('/', U':')});
    std::vector<Glyph> glyphs = RenderFont(style, ForLanguages(style, recipes, languages));
    int height = glyphs.front().Picture.Height;
    glyphs.push_back({'r', Mark(true, height)});
    glyphs.push_back({'f', Mark(false, height)});
    return EncodeFont(FontName(style, languages), glyphs);
}

// FONT2's digits and its "?", drawn by hand: at 10 pixels the outline
// font's hinting gives the digits strokes of one or two pixels at random (a
// "5" that closes like a "6", an "8" with a crooked waist) and a thin "?" that
// reads like a "7". These share one weight, two-pixel stems and one-pixel
// bars, on the rows the rendered digits take; the "?", the blank a child
// fills in, has a round hook and a square dot apart from it. The sheet
// holds them side by side, in the order of kHandDrawnCodes, one blank apart.
constexpr const char* kHandDrawnCodes = "0123456789?";
const std::vector<std::string> kHandDrawnSheet = {
    ".####. .##. .####. .####. ...### ###### ..###. ###### .####. .####. .####.",
    "##..## ###. ##..## ##..## ..#### ##.... .##... ....## ##..## ##..## ##..##",
    "##..## .##. ....## ....## .##.## #####. ##.... ...##. ##..## ##..## ....##",
    "##..## .##. ...##. ..###. ##..## ....## #####. ...##. .####. .##### ..###.",
    "##..## .##. ..##.. ....## ###### ....## ##..## ..##.. ##..## ....## ......",
    "##..## .##. .##... ##..## ....## ##..## ##..## ..##.. ##..## ...##. ..##..",
    ".####. #### ###### .####. ....## .####. .####. ..##.. .####. .###.. ..##..",
};

struct HandDrawn {
    char Code;
    std::vector<std::string> Ink;
};

std::vector<HandDrawn> ExerciseDigits() {
    std::vector<HandDrawn> digits;
    for (char code : std::string(kHandDrawnCodes)) digits.push_back({code, {}});
    for (const std::string& row : kHandDrawnSheet) {
        size_t start = 0;
        for (HandDrawn& digit : digits) {
            size_t end = std::min(row.find(' ', start), row.size());
            digit.Ink.push_back(row.substr(start, end - start));
            start = end + 1;
        }
    }
    return digits;
}

// Replaces each hand-drawn glyph in place, hanging its ink on the rows of the
// rendered digits' ink so that the font's top row and line stay as they were.
void DrawByHand(std::vector<Glyph>& glyphs, const FontStyle& style) {
    auto zero = std::find_if(glyphs.begin(), glyphs.end(),
                             [](const Glyph& glyph) { return glyph.Code == '0'; });
    if (zero == glyphs.end()) Refuse(style.Name, "the hand-drawn digits need a rendered \"0\"");
    const Image reference = zero->Picture;
    int inkTop = reference.Height, inkBottom = -1;
    for (int y = 0; y < reference.Height; ++y) {
        for (int x = 0; x < reference.Width; ++x) {
            if (reference.At(x, y) != style.Fill) continue;
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y);
        }
    }
    for (const HandDrawn& drawn : ExerciseDigits()) {
        if (inkBottom - inkTop + 1 != static_cast<int>(drawn.Ink.size())) {
            Refuse(style.Name, "the rendered digits are " + std::to_string(inkBottom - inkTop + 1) +
                                   " rows tall; the hand-drawn ones " +
                                   std::to_string(drawn.Ink.size()));
        }
        Image mark = Outlined(FromGrid(style.Name, drawn.Ink, {{'#', style.Fill}}), style.Outline);
        Image glyph(mark.Width, reference.Height);
        for (int y = 0; y < mark.Height; ++y) {
            for (int x = 0; x < mark.Width; ++x) glyph.At(x, inkTop - 1 + y) = mark.At(x, y);
        }
        auto found = std::find_if(glyphs.begin(), glyphs.end(), [&](const Glyph& rendered) {
            return rendered.Code == static_cast<uint8_t>(drawn.Code);
        });
        if (found == glyphs.end()) Refuse(style.Name, std::string("no glyph '") + drawn.Code + "'");
        found->Picture = std::move(glyph);
    }
}

// FONT2's letters serve only the rating words, which a child should read at
// a glance: gold letters with a dark rim and a shadow, as game 1's big
// rating, 17 rows to their baseline and 21 with descenders, all from one top
// row (game 4 presents its rating band y = 120..140). Every letter a rating
// word needs belongs in this list. The font's line height stays that of its
// first glyph, the digits' 10 rows.
constexpr const char* kRatingLetters = "SuperGthso";

std::vector<Glyph> RatingLetters(bool languages) {
    FontStyle style{.Name = "FONT2.FNT",
                    .File = kAndikaBold,
                    .PixelSize = 18,
                    .Fill = pal::TextGold,
                    .FillTop = pal::TextGoldLight,
                    .FillBottom = pal::TextGoldDark,
                    .Outline = pal::TextOutline,
                    .OutlineWidth = 1,
                    .Shadow = pal::TextShadow,
                    .ShadowDx = 1,
                    .ShadowDy = 1};
    return RenderFont(style, ForLanguages(style, GlyphsFor(kRatingLetters), languages));
}

// The exercises' numbers: ten rows of digit, white on a dark rim; the
// fraction bars and operators have the widths game 4's layout counts on.
Bytes Font2(bool languages) {
    FontStyle style{.Name = "FONT2.FNT",
                    .File = kAndikaBold,
                    .PixelSize = 10,
                    .Monochrome = true,
                    .Fill = pal::TextWhite,
                    .Outline = pal::TextOutline,
                    .OutlineWidth = 1};
    std::vector<GlyphRecipe> recipes = With(
        GlyphsFor("0123456789?"), {Shaped('+', Sign::Plus, 11, 13), Shaped('-', Sign::Bar, 11, 13),
                                   Shaped('=', Sign::Equals, 11, 13), Shaped('*', Sign::Dot, 6, 13),
                                   Shaped('_', Sign::Rule, 14), Shaped('/', Sign::Rule, 25)});
    std::vector<Glyph> glyphs = RenderFont(style, recipes);
    DrawByHand(glyphs, style);
    // Game 4's fraction bars in gold, so that a bar never reads as the white
    // minus beside it (one row against two).
    for (Glyph& glyph : glyphs) {
        if (glyph.Code != '_' && glyph.Code != '/') continue;
        for (Index& pixel : glyph.Picture.Pixels) {
            if (pixel == style.Fill) pixel = pal::TextGold;
        }
    }
    for (Glyph& letter : RatingLetters(languages)) glyphs.push_back(std::move(letter));
    return EncodeFont(FontName(style, languages), glyphs);
}

// Menu labels and options items: small, so dark letters without a rim or
// shadow, which would not leave them room in their boxes; the pictures give
// them light plates to stand on.
Bytes Font3(bool languages) {
    FontStyle style{.Name = "FONT3.FNT",
                    .File = kAndikaBold,
                    .PixelSize = 10,
                    .Monochrome = true,
                    .Fill = pal::TextOutline,
                    .OutlineWidth = 0};
    std::vector<GlyphRecipe> recipes = GlyphsFor("12345678spielnormaxtzukfb");
    return EncodeFont(FontName(style, languages),
                      RenderFont(style, ForLanguages(style, recipes, languages)));
}

const Resource kFont1("FONT1.FNT", [] { return Font1(false); });
const Resource kFont2("FONT2.FNT", [] { return Font2(false); });
const Resource kFont3("FONT3.FNT", [] { return Font3(false); });
const Resource kFont1L(LanguageFontName("FONT1.FNT"), [] { return Font1(true); });
const Resource kFont2L(LanguageFontName("FONT2.FNT"), [] { return Font2(true); });
const Resource kFont3L(LanguageFontName("FONT3.FNT"), [] { return Font3(true); });

}  // namespace
}  // namespace assetc
