#include "pictures_world.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <numbers>
#include <random>

#include "error.h"

namespace assetc::world {
namespace {

constexpr double kPi = std::numbers::pi;

const char kLetteringFont[] = ZOTTEL_SYSTEM_FONTS "/truetype/andika/Andika-Bold.ttf";

// The FreeType face behind cairo's font face, loaded once and kept for the
// whole run (cairo holds on to it while any font face refers to it).
cairo_font_face_t* LetteringFace() {
    static cairo_font_face_t* face = [] {
        FT_Library library = nullptr;
        FT_Face ftFace = nullptr;
        if (FT_Init_FreeType(&library) || FT_New_Face(library, kLetteringFont, 0, &ftFace)) {
            throw AssetError(std::string("pictures: cannot open ") + kLetteringFont);
        }
        return cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    }();
    return face;
}

void UseLettering(cairo_t* cr, double size) {
    cairo_set_font_face(cr, LetteringFace());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

void Puff(Canvas& canvas, double x, double y, double r, Index colour) {
    canvas.FillCircle(x, y, r, colour);
}

}  // namespace

Picture::Picture() : canvas_(320, 200) {
    canvas_.Smooth(false);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void Sky(Canvas& canvas, int top, int bottom) {
    const Index bands[] = {pal::SkyTop, pal::Sky, pal::SkyLow, pal::SkyHaze};
    int height = bottom - top;
    // The upper bands are taller: the haze is only a thin strip at the horizon.
    const double share[] = {0.0, 0.30, 0.62, 0.86, 1.0};
    for (int k = 0; k < 4; ++k) {
        double y0 = top + std::round(share[k] * height),
               y1 = top + std::round(share[k + 1] * height);
        canvas.FillRect(0, y0, canvas.Width(), y1 - y0, bands[k]);
    }
}

void Sun(Canvas& canvas, double x, double y, double r) {
    canvas.FillCircle(x, y, r + 3, pal::SunRim);
    canvas.FillCircle(x, y, r, pal::Sun);
    canvas.FillCircle(x - r * 0.35, y - r * 0.35, r * 0.3, pal::BellLight);
}

void Cloud(Canvas& canvas, double x, double y, double w) {
    double r = w / 4.5;
    Puff(canvas, x + r, y - r * 0.8, r, pal::CloudShade);
    Puff(canvas, x + w * 0.48, y - r * 1.25, r * 1.3, pal::CloudShade);
    Puff(canvas, x + w - r, y - r * 0.8, r * 0.95, pal::CloudShade);
    canvas.FillRect(x + r, y - r * 0.8, w - 2 * r, r * 0.8, pal::CloudShade);
    Puff(canvas, x + r, y - r * 1.0, r * 0.9, pal::Cloud);
    Puff(canvas, x + w * 0.48, y - r * 1.45, r * 1.15, pal::Cloud);
    Puff(canvas, x + w - r, y - r * 1.0, r * 0.8, pal::Cloud);
    canvas.FillRect(x + r, y - r * 1.2, w - 2 * r, r * 0.6, pal::Cloud);
}

void Hills(Canvas& canvas, int farBase, int nearBase, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> phase(0, 2 * kPi);
    cairo_t* cr = canvas.Cr();
    // Each ridge is filled down to the near hills' feet, so no sky row is left
    // unpainted between the two.
    auto ridge = [&](int base, double height, double wave, Index fill, Index shade) {
        double p1 = phase(random), p2 = phase(random);
        auto top = [&](double x) {
            return base - height * (0.6 + 0.4 * std::sin(x / wave + p1)) -
                   height * 0.25 * std::sin(x / (wave * 0.43) + p2);
        };
        cairo_new_path(cr);
        cairo_move_to(cr, 0, nearBase + 1);
        for (int x = 0; x <= canvas.Width(); x += 2) cairo_line_to(cr, x, top(x));
        cairo_line_to(cr, canvas.Width(), nearBase + 1);
        cairo_close_path(cr);
        canvas.Use(fill);
        cairo_fill(cr);
        // The lower part of each hill lies in shade, following its contour.
        cairo_new_path(cr);
        cairo_move_to(cr, 0, base + 1);
        for (int x = 0; x <= canvas.Width(); x += 2)
            cairo_line_to(cr, x, top(x) + 0.55 * (base - top(x)) + 2);
        cairo_line_to(cr, canvas.Width(), base + 1);
        cairo_close_path(cr);
        canvas.Use(shade);
        cairo_fill(cr);
    };
    ridge(farBase, 26, 38, pal::HillFar, pal::HillFarShade);
    ridge(nearBase, 16, 30, pal::HillNear, pal::HillNearShade);
}

void Meadow(Canvas& canvas, int top) {
    int h = canvas.Height() - top;
    canvas.FillRect(0, top, canvas.Width(), h, pal::Grass);
    canvas.FillRect(0, top, canvas.Width(), std::max(2, h / 6), pal::GrassLight);
}

void Tufts(Canvas& canvas, double x0, double y0, double x1, double y1, int count, uint32_t seed,
           bool flowers) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1);
    std::uniform_int_distribution<int> pick(0, 9);
    const Index petals[] = {pal::FlowerRed, pal::FlowerYellow, pal::FlowerWhite, pal::FlowerPink,
                            pal::FlowerBlue};
    cairo_t* cr = canvas.Cr();
    cairo_set_line_width(cr, 1);
    for (int k = 0; k < count; ++k) {
        double x = std::floor(ux(random)) + 0.5, y = std::floor(uy(random));
        int kind = pick(random);
        if (flowers && kind == 0) {
            Index petal = petals[pick(random) % 5];
            canvas.FillRect(x - 1.5, y - 1, 3, 1, petal);
            canvas.FillRect(x - 0.5, y - 2, 1, 3, petal);
            canvas.FillRect(x - 0.5, y - 1, 1, 1,
                            pal::FlowerYellow == petal ? pal::FlowerWhite : pal::FlowerYellow);
            continue;
        }
        canvas.Use(kind < 6 ? pal::GrassDark : pal::GrassLight);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - 1, y - 3);
        cairo_move_to(cr, x + 1, y);
        cairo_line_to(cr, x + 2, y - 2);
        cairo_stroke(cr);
    }
}

void Tree(Canvas& canvas, double x, double groundY, double size, bool apples) {
    cairo_t* cr = canvas.Cr();
    double trunkW = size * 0.34, trunkTop = groundY - size * 1.3;
    cairo_save(cr);
    cairo_translate(cr, x, groundY);
    cairo_scale(cr, 1.0, 0.3);
    canvas.FillCircle(0, 0, size * 0.8, pal::Shadow);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x - trunkW / 2, groundY);
    cairo_line_to(cr, x - trunkW * 0.35, trunkTop);
    cairo_line_to(cr, x + trunkW * 0.35, trunkTop);
    cairo_line_to(cr, x + trunkW / 2, groundY);
    cairo_close_path(cr);
    canvas.FillAndStroke(pal::Bark, pal::BarkDark, 1);
    canvas.FillRect(x - trunkW * 0.2, trunkTop + 4, 2, groundY - trunkTop - 8, pal::BarkLight);
    double cy = groundY - size * 1.55;
    const double puffs[][3] = {
        {-0.55, 0.15, 0.62}, {0.55, 0.15, 0.62}, {0, -0.35, 0.75}, {0, 0.25, 0.7}};
    for (const auto& p : puffs)
        canvas.FillCircle(x + p[0] * size, cy + p[1] * size, p[2] * size + 1.5, pal::LeafDark);
    for (const auto& p : puffs)
        canvas.FillCircle(x + p[0] * size, cy + p[1] * size, p[2] * size, pal::Leaf);
    canvas.FillCircle(x - size * 0.25, cy - size * 0.5, size * 0.38, pal::LeafLight);
    canvas.FillCircle(x - size * 0.7, cy + size * 0.0, size * 0.22, pal::LeafLight);
    if (apples) {
        const double spots[][2] = {
            {-0.6, 0.3}, {0.3, -0.4}, {0.65, 0.35}, {-0.1, 0.5}, {-0.3, -0.1}};
        for (const auto& s : spots) {
            canvas.FillCircle(x + s[0] * size, cy + s[1] * size, 2.2, pal::Apple);
            canvas.FillRect(x + s[0] * size - 1, cy + s[1] * size - 1, 1, 1, pal::FlowerWhite);
        }
    }
}

void Bush(Canvas& canvas, double x, double groundY, double r) {
    canvas.FillCircle(x - r * 0.7, groundY - r * 0.6, r * 0.75 + 1, pal::LeafDark);
    canvas.FillCircle(x + r * 0.7, groundY - r * 0.6, r * 0.75 + 1, pal::LeafDark);
    canvas.FillCircle(x, groundY - r, r + 1, pal::LeafDark);
    canvas.FillCircle(x - r * 0.7, groundY - r * 0.6, r * 0.75, pal::Leaf);
    canvas.FillCircle(x + r * 0.7, groundY - r * 0.6, r * 0.75, pal::Leaf);
    canvas.FillCircle(x, groundY - r, r, pal::Leaf);
    canvas.FillCircle(x - r * 0.3, groundY - r * 1.35, r * 0.4, pal::LeafLight);
    canvas.FillRect(x - r * 1.45, groundY - 1, r * 2.9, 2, pal::LeafDark);
}

void Post(Canvas& canvas, double x, double top, double bottom, double w) {
    canvas.FillRect(x - 1, top - 1, w + 2, bottom - top + 1, pal::WoodDark);
    canvas.FillRect(x, top, w, bottom - top - 1, pal::Wood);
    canvas.FillRect(x, top, 1, bottom - top - 1, pal::WoodLight);
}

void Board(Canvas& canvas, double x, double y, double w, double h, Index fill, double rim) {
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, x - rim - 1, y - rim - 1, w + 2 * rim + 2, h + 2 * rim + 2, rim + 1);
    canvas.Use(pal::WoodDark);
    cairo_fill(cr);
    RoundedRect(cr, x - rim, y - rim, w + 2 * rim, h + 2 * rim, rim);
    canvas.Use(pal::BoardFrame);
    cairo_fill(cr);
    canvas.FillRect(x - rim + 1, y - rim, w + 2 * rim - 2, 1, pal::WoodLight);
    canvas.FillRect(x, y, w, h, fill);
}

void Plaque(Canvas& canvas, double x, double y, double w, double h) {
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, x - 2, y - 2, w + 4, h + 4, 3);
    canvas.Use(pal::WoodDark);
    cairo_fill(cr);
    RoundedRect(cr, x - 1, y - 1, w + 2, h + 2, 2);
    canvas.Use(pal::BoxShade);
    cairo_fill(cr);
    canvas.FillRect(x, y, w, h, pal::Cream);
}

void Lettering(Canvas& canvas, const std::string& text, double x, double y, double size, Index fill,
               Index outlineColour, double outline) {
    cairo_t* cr = canvas.Cr();
    UseLettering(cr, size);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    if (outline > 0) {
        canvas.Use(outlineColour);
        cairo_set_line_width(cr, 2 * outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    canvas.Use(fill);
    cairo_fill(cr);
}

double LetteringWidth(const std::string& text, double size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    UseLettering(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return extents.x_advance;
}

Image EnterKey(const std::string& picture) {
    return FromGrid(picture,
                    {
                        ".#################.",  //
                        "#wwwwwwwwwwwwwwwwW#",  //
                        "#wwwwwwwwwwwwwkkwW#",  //
                        "#wwwwwwwwwwwwwkkwW#",  //
                        "#wwwwkwwwwwwwwkkwW#",  //
                        "#wwwkkwwwwwwwwkkwW#",  //
                        "#wwkkkkkkkkkkkkkwW#",  //
                        "#wkkkkkkkkkkkkkkwW#",  //
                        "#wwkkkkkkkkkkkkwwW#",  //
                        "#wwwkkwwwwwwwwwwwW#",  //
                        "#wwwwkwwwwwwwwwwwW#",  //
                        "#wwwwwwwwwwwwwwwwW#",  //
                        "#sssssssssssssssss#",  //
                        "#SSSSSSSSSSSSSSSSS#",  //
                        ".#################.",
                    },
                    {{'#', pal::Outline},
                     {'k', pal::Outline},
                     {'w', pal::White},
                     {'W', pal::GreyLight},
                     {'s', pal::GreyLight},
                     {'S', pal::Grey}});
}

}  // namespace assetc::world
