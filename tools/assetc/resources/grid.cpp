// The sum grid's pieces (games 3 and 8): the box behind every number and the
// frame that marks the cell being filled. Boxes stand 40 pixels apart with
// the number's top 10 rows below the box's top; the frame is drawn 7 right
// and 6 down from its box and rings the number.
#include "grid.h"

#include "canvas.h"
#include "registry.h"

namespace assetc {
namespace {

constexpr int kBoxWidth = 38;
constexpr int kBoxHeight = 32;
constexpr int kBorderWidth = 24;
constexpr int kBorderHeight = 20;

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 1.5 * std::numbers::pi);
    cairo_close_path(cr);
}

}  // namespace

Image GridBox() {
    Canvas canvas(kBoxWidth, kBoxHeight);
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, 0.5, 0.5, kBoxWidth - 1, kBoxHeight - 1, 6);
    canvas.FillAndStroke(pal::BoxShade, pal::BoxEdge, 1.2);
    RoundedRect(cr, 2, 1.5, kBoxWidth - 4, kBoxHeight - 6, 5);
    canvas.Use(pal::BoxFill);
    cairo_fill(cr);
    canvas.FillRect(6, 3, kBoxWidth - 12, 1, pal::White);  // a glint along the top
    return canvas.ToSprite();
}

namespace {

Image Border() {
    Canvas canvas(kBorderWidth, kBorderHeight);
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, 1.5, 1.5, kBorderWidth - 3, kBorderHeight - 3, 4);
    canvas.Use(pal::BorderMark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RoundedRect(cr, 1.5, 1.5, kBorderWidth - 3, kBorderHeight - 3, 4);
    canvas.Use(pal::BorderMarkLight);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return canvas.ToSprite();
}

const Resource kBox("BOX.SPR", [] { return EncodeSprite("BOX.SPR", GridBox(), kModeTransparent); });
const Resource kBorder("BORDER.SPR",
                       [] { return EncodeSprite("BORDER.SPR", Border(), kModeTransparent); });

}  // namespace
}  // namespace assetc
