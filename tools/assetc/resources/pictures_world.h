// The pieces every full-screen picture is built from, so that the logo, the
// title, the menu and the six scenes show one world: the same sky bands,
// hills, meadows, trees, wooden boards and cream plaques. Everything is drawn
// without anti-aliasing in flat shared colours (hard edges keep the PCX runs
// long and leave no stray in-between colours after snapping).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "canvas.h"

namespace assetc::world {

// A 320 x 200 canvas with anti-aliasing off.
class Picture {
public:
    Picture();
    Canvas& C() { return canvas_; }
    cairo_t* Cr() { return canvas_.Cr(); }
    Image Finish() const { return canvas_.ToPicture(); }

private:
    Canvas canvas_;
};

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Sky in flat horizontal bands from top (darkest) to bottom (haze).
void Sky(Canvas& canvas, int top, int bottom);
void Sun(Canvas& canvas, double x, double y, double r);
// A cloud of three puffs, w wide, its flat bottom on y.
void Cloud(Canvas& canvas, double x, double y, double w);
// Two rows of rolling hills: far ones whose feet stand on farBase, near ones
// on nearBase; seed varies the skyline.
void Hills(Canvas& canvas, int farBase, int nearBase, uint32_t seed);
// Meadow from top to the bottom of the picture, lighter at the horizon.
void Meadow(Canvas& canvas, int top);
// Short grass strokes and a few flowers, scattered in the rectangle with a
// fixed seed; keep them out of the places where texts stand.
void Tufts(Canvas& canvas, double x0, double y0, double x1, double y1, int count, uint32_t seed,
           bool flowers = true);
// A round leafy tree whose trunk stands on groundY; size is the crown radius.
void Tree(Canvas& canvas, double x, double groundY, double size, bool apples = false);
void Bush(Canvas& canvas, double x, double groundY, double r);
// A wooden post from top to bottom, w wide.
void Post(Canvas& canvas, double x, double top, double bottom, double w = 5);
// A board with a wooden frame of width rim around a flat fill (the fill
// rectangle is exactly x, y, w, h; the frame lies outside it).
void Board(Canvas& canvas, double x, double y, double w, double h, Index fill, double rim = 3);
// A cream plaque with a wooden rim, for the dark small letters of the menu
// and the options (the rectangle is the cream part).
void Plaque(Canvas& canvas, double x, double y, double w, double h);
// Text drawn with Andika Bold at the given pixel size, its baseline at y,
// filled with fill and ringed with an outline of width outline (0: none).
void Lettering(Canvas& canvas, const std::string& text, double x, double y, double size, Index fill,
               Index outlineColour, double outline);
double LetteringWidth(const std::string& text, double size);
// The Enter key's cap (19 x 15), where a rating waits for a key: the key the
// page's pad gives as "weiter".
Image EnterKey(const std::string& picture);

}  // namespace assetc::world
