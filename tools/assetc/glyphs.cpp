#include "glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>

#include "canvas.h"
#include "charset.h"
#include "error.h"

namespace assetc {
namespace {

// A mask in a working area large enough for any glyph, with the baseline at
// a fixed row.
struct Mask {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> On;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < Width && y < Height &&
               On[static_cast<size_t>(y) * Width + x];
    }
    void Set(int x, int y) {
        if (x >= 0 && y >= 0 && x < Width && y < Height) On[static_cast<size_t>(y) * Width + x] = 1;
    }
};

struct Extent {
    int Left = 1 << 20, Right = -1, Top = 1 << 20, Bottom = -1;
    bool Empty() const { return Right < 0; }
};

Extent InkOf(const Mask& mask) {
    Extent e;
    for (int y = 0; y < mask.Height; ++y) {
        for (int x = 0; x < mask.Width; ++x) {
            if (!mask.At(x, y)) continue;
            e.Left = std::min(e.Left, x), e.Right = std::max(e.Right, x);
            e.Top = std::min(e.Top, y), e.Bottom = std::max(e.Bottom, y);
        }
    }
    return e;
}

class Face {
public:
    Face(const FontStyle& style) : style_(style) {
        if (FT_Init_FreeType(&library_) || FT_New_Face(library_, style.File.c_str(), 0, &face_)) {
            Refuse(style.Name, "cannot open the outline font " + style.File);
        }
    }
    ~Face() {
        if (face_) FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    int Baseline() const { return 3 * style_.PixelSize / 2; }
    int AreaSize() const { return 3 * style_.PixelSize; }

    Mask Render(char32_t character, double scale) {
        int size = std::max(1, static_cast<int>(std::lround(style_.PixelSize * scale)));
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
        if (FT_Get_Char_Index(face_, character) == 0) {
            Refuse(style_.Name, "the outline font has no character " + std::to_string(character));
        }
        FT_Int32 flags =
            FT_LOAD_RENDER | (style_.Monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
        if (FT_Load_Char(face_, character, flags))
            Refuse(style_.Name, "FreeType cannot render a character");
        const FT_Bitmap& bitmap = face_->glyph->bitmap;
        Mask mask{AreaSize(), AreaSize(),
                  std::vector<uint8_t>(static_cast<size_t>(AreaSize()) * AreaSize())};
        int left = style_.PixelSize / 2 + face_->glyph->bitmap_left;
        int top = Baseline() - face_->glyph->bitmap_top;
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            for (unsigned x = 0; x < bitmap.width; ++x) {
                bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] >> (7 - x % 8)) & 1
                                                                  : row[x] >= 128;
                if (on) mask.Set(left + static_cast<int>(x), top + static_cast<int>(y));
            }
        }
        return mask;
    }

private:
    const FontStyle& style_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

Mask Shifted(const Mask& mask, int dx, int dy) {
    Mask out{mask.Width, mask.Height, std::vector<uint8_t>(mask.On.size())};
    for (int y = 0; y < mask.Height; ++y) {
        for (int x = 0; x < mask.Width; ++x) {
            if (mask.At(x, y)) out.Set(x + dx, y + dy);
        }
    }
    return out;
}

// Width 1 grows by the 8 neighbours (firm corners at small sizes), width 2 by
// a rounded pen.
Mask Grown(const Mask& mask, int width) {
    Mask out = mask;
    for (int y = 0; y < mask.Height; ++y) {
        for (int x = 0; x < mask.Width; ++x) {
            if (!mask.At(x, y)) continue;
            for (int dy = -width; dy <= width; ++dy) {
                for (int dx = -width; dx <= width; ++dx) {
                    if (width < 2 || std::abs(dx) + std::abs(dy) <= width + 1)
                        out.Set(x + dx, y + dy);
                }
            }
        }
    }
    return out;
}

Mask EmptyMask(const Face& face) {
    size_t side = static_cast<size_t>(face.AreaSize());
    return {face.AreaSize(), face.AreaSize(), std::vector<uint8_t>(side * side)};
}

void FillBox(Mask& mask, int left, int top, int width, int height) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) mask.Set(x, y);
    }
}

// The sign's ink, width wide, centred on the axis row; stroke rows thick.
Mask SignMask(const Face& face, Sign sign, int width, int stroke, int axisRow) {
    Mask mask = EmptyMask(face);
    const int left = 4, top = axisRow - stroke / 2;
    switch (sign) {
        case Sign::Bar:
            FillBox(mask, left, top, width, stroke);
            break;
        case Sign::Rule:
            FillBox(mask, left, axisRow, width, 1);
            break;
        case Sign::Plus:
            FillBox(mask, left, top, width, stroke);
            FillBox(mask, left + (width - stroke) / 2, axisRow - width / 2, stroke, width);
            break;
        case Sign::Equals:
            FillBox(mask, left, top - stroke, width, stroke);
            FillBox(mask, left, top + stroke + (stroke + 1) / 2, width, stroke);
            break;
        case Sign::Dot:
            FillBox(mask, left + 1, axisRow - width / 2, width - 2, width);
            FillBox(mask, left, axisRow - width / 2 + 1, width, width - 2);
            break;
        case Sign::None:
            break;
    }
    return mask;
}

Index FillFor(const FontStyle& style, int row, const Extent& letters) {
    int third = std::max(1, (letters.Bottom - letters.Top + 1) / 3);
    if (style.FillTop && row < letters.Top + third) return style.FillTop;
    if (style.FillBottom && row > letters.Bottom - third) return style.FillBottom;
    return style.Fill;
}

// Colours one glyph in the working area: fill, outline around it, shadow
// behind both.
Image Paint(const FontStyle& style, const Mask& ink, const Extent& letters) {
    Mask outlined = style.OutlineWidth > 0 ? Grown(ink, style.OutlineWidth) : ink;
    Mask shadow = style.Shadow ? Shifted(outlined, style.ShadowDx, style.ShadowDy) : Mask{};
    Image image(ink.Width, ink.Height);
    for (int y = 0; y < ink.Height; ++y) {
        for (int x = 0; x < ink.Width; ++x) {
            if (ink.At(x, y)) {
                image.At(x, y) = FillFor(style, y, letters);
            } else if (outlined.At(x, y)) {
                image.At(x, y) = style.Outline;
            } else if (style.Shadow && shadow.At(x, y)) {
                image.At(x, y) = style.Shadow;
            }
        }
    }
    return image;
}

Image Cut(const Image& area, int left, int right, int top, int bottom) {
    Image out(right - left + 1, bottom - top + 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) out.At(x - left, y - top) = area.At(x, y);
    }
    return out;
}

Image Centred(const std::string& font, const GlyphRecipe& recipe, const Image& glyph) {
    if (recipe.Width == 0 || recipe.Width == glyph.Width) return glyph;
    if (recipe.Width < glyph.Width) {
        Refuse(font, std::string("glyph '") + recipe.Code + "' is " + std::to_string(glyph.Width) +
                         " pixels wide, more than " + std::to_string(recipe.Width));
    }
    Image out(recipe.Width, glyph.Height);
    int pad = (recipe.Width - glyph.Width) / 2;
    for (int y = 0; y < glyph.Height; ++y) {
        for (int x = 0; x < glyph.Width; ++x) out.At(x + pad, y) = glyph.At(x, y);
    }
    return out;
}

// Rows `from`..`to` of `mask` resampled (nearest row) into `count` rows from
// row `at` of `out`.
void CopyRows(const Mask& mask, int from, int to, Mask& out, int at, int count) {
    const int rows = to - from + 1;
    for (int r = 0; r < count; ++r) {
        int source = from + (r * rows + rows / 2) / count;
        if (count == rows) source = from + r;
        for (int x = 0; x < mask.Width; ++x)
            if (mask.At(x, source)) out.Set(x, at + r);
    }
}

// Lowers the ink above row `allowed`: the accent (the rows above the first
// empty row) moves down towards its letter, one empty row kept between them.
// When that leaves the accent too few rows to keep its shape (an acute that
// would read as a dot, and tell Ź from Ż no more), the letter below gives up
// rows, taken evenly from its height, and the accent keeps that many.
Mask UnderTop(const FontStyle& style, const GlyphRecipe& recipe, const Mask& mask, int allowed) {
    Extent ink = InkOf(mask);
    if (ink.Empty() || ink.Top >= allowed) return mask;
    auto rowEmpty = [&](int y) {
        for (int x = 0; x < mask.Width; ++x)
            if (mask.At(x, y)) return false;
        return true;
    };
    int accentEnd = ink.Top;  // first empty row below the accent
    while (accentEnd <= ink.Bottom && !rowEmpty(accentEnd)) ++accentEnd;
    int body = accentEnd;
    while (body <= ink.Bottom && rowEmpty(body)) ++body;
    const std::string what = CodePointName(recipe.Source) + " reaches " +
                             std::to_string(allowed - ink.Top) + " rows above the top row";
    if (body > ink.Bottom) Refuse(style.Name, what + " in one piece");
    const int rows = accentEnd - ink.Top;
    const int wanted = std::min(rows, std::max(2, style.PixelSize / 10));
    const int room = body - 1 - allowed;
    const int given = std::max(0, wanted - room);  // rows the letter gives up
    const int bodyRows = ink.Bottom - body + 1;
    if (room + given < 1 || given * 8 > bodyRows)
        Refuse(style.Name, what + ", with no room for its accent");
    Mask out{mask.Width, mask.Height, std::vector<uint8_t>(mask.On.size())};
    for (int y = ink.Bottom + 1; y < mask.Height; ++y) {
        for (int x = 0; x < mask.Width; ++x)
            if (mask.At(x, y)) out.Set(x, y);
    }
    CopyRows(mask, body, ink.Bottom, out, body + given, bodyRows - given);
    CopyRows(mask, ink.Top, accentEnd - 1, out, allowed, std::min(rows, room + given));
    return out;
}

}  // namespace

std::vector<GlyphRecipe> GlyphsFor(const std::string& characters) {
    std::vector<GlyphRecipe> recipes;
    for (char c : characters) recipes.push_back({.Code = c});
    return recipes;
}

std::vector<Glyph> RenderFont(const FontStyle& style, const std::vector<GlyphRecipe>& recipes) {
    Face face(style);
    Extent plus = InkOf(face.Render(U'+', 1.0));
    Extent minus = InkOf(face.Render(U'-', 1.0));
    int axisRow = (plus.Top + plus.Bottom + 1) / 2;
    int stroke = std::max(2, minus.Bottom - minus.Top + 1);
    Extent letters = InkOf(face.Render(U'H', 1.0));
    int slack = std::max(1, style.PixelSize / 8);

    std::vector<Mask> masks;
    for (const GlyphRecipe& recipe : recipes) {
        if (recipe.Shape != Sign::None) {
            int inkWidth = recipe.ShapeWidth - 2 * style.OutlineWidth;
            masks.push_back(SignMask(face, recipe.Shape, inkWidth, stroke, axisRow));
            continue;
        }
        Mask mask = face.Render(recipe.Source ? recipe.Source : static_cast<char32_t>(recipe.Code),
                                recipe.Scale);
        if (recipe.OnMathAxis) {
            Extent ink = InkOf(mask);
            mask = Shifted(mask, 0, axisRow - (ink.Top + ink.Bottom + 1) / 2);
        }
        masks.push_back(std::move(mask));
    }
    // One top row for the whole font; one bottom row, that of the digits
    // (or of every glyph on the baseline when there are none), below which
    // only descenders reach. Glyphs kept under the top set neither.
    bool hasDigits = std::any_of(recipes.begin(), recipes.end(), [](const GlyphRecipe& recipe) {
        return recipe.Code >= '0' && recipe.Code <= '9';
    });
    int top = 1 << 20, bottom = -1;
    std::vector<Image> painted(masks.size());
    for (size_t i = 0; i < masks.size(); ++i) {
        if (recipes[i].KeepUnderTop) continue;
        painted[i] = Paint(style, masks[i], letters);
        Cropped crop = CropToInk(painted[i]);
        top = std::min(top, crop.Top);
        bool setsBottom = hasDigits ? recipes[i].Code >= '0' && recipes[i].Code <= '9'
                                    : InkOf(masks[i]).Bottom <= face.Baseline() + slack;
        if (setsBottom) bottom = std::max(bottom, crop.Top + crop.Picture.Height - 1);
    }
    for (size_t i = 0; i < masks.size(); ++i) {
        if (!recipes[i].KeepUnderTop) continue;
        masks[i] = UnderTop(style, recipes[i], masks[i], top + style.OutlineWidth);
        painted[i] = Paint(style, masks[i], letters);
    }
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < recipes.size(); ++i) {
        Cropped crop = CropToInk(painted[i]);
        int glyphBottom = std::max(bottom, crop.Top + crop.Picture.Height - 1);
        Image glyph =
            Cut(painted[i], crop.Left, crop.Left + crop.Picture.Width - 1, top, glyphBottom);
        glyphs.push_back(
            {static_cast<uint8_t>(recipes[i].Code), Centred(style.Name, recipes[i], glyph)});
    }
    return glyphs;
}

}  // namespace assetc
