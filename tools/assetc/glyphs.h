// Bitmap fonts from outline fonts, rendered with FreeType: each glyph's ink
// (8-bit coverage cut at 50 %, or hinted 1-bit rendering at small sizes) is
// filled with the text colours and given an outline and a drop shadow. All
// glyphs of a font hang from one top row, as the game draws them.
#pragma once

#include <string>
#include <vector>

#include "formats.h"

namespace assetc {

struct FontStyle {
    std::string Name;  // resource name, for messages
    std::string File;  // the outline font
    int PixelSize = 12;
    bool Monochrome = false;
    Index Fill = 0;
    Index FillTop = 0;     // upper third of the letters (0: Fill)
    Index FillBottom = 0;  // lower third (0: Fill)
    Index Outline = 0;
    int OutlineWidth = 1;  // 0, 1 or 2
    Index Shadow = 0;      // 0: no shadow
    int ShadowDx = 1;
    int ShadowDy = 1;
};

// Operators drawn as plain shapes in the weight of the font's "-", for sizes
// where the outline font's own signs come out too small; Rule is a line one
// row thin, for fraction bars that must not look like a minus.
enum class Sign { None, Bar, Plus, Equals, Dot, Rule };

struct GlyphRecipe {
    char Code = 0;
    char32_t Source = 0;      // character drawn for it (0: the code itself)
    bool OnMathAxis = false;  // centred on the height of "+" (operators)
    double Scale = 1.0;       // size of the source character
    Sign Shape = Sign::None;  // instead of a character: this sign on the axis,
    int ShapeWidth = 0;       // this wide with its outline
    int Width = 0;            // exact glyph width: the ink is centred in it
    // A glyph added for another language: it may not raise the font's top
    // row or move its bottom row, so an accent that would reach above the
    // top is set closer to its letter, and flattened if it must be.
    bool KeepUnderTop = false;
};

// One recipe per character, e.g. GlyphsFor("0123456789") plus special ones.
std::vector<GlyphRecipe> GlyphsFor(const std::string& characters);

// Renders the glyphs in the order given (the first one sets the line
// height). Throws AssetError naming the font for a missing character or a
// glyph wider than its requested width.
std::vector<Glyph> RenderFont(const FontStyle& style, const std::vector<GlyphRecipe>& recipes);

}  // namespace assetc
