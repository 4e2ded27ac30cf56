// Drawing with cairo in palette colours, then snapping the result to the
// palette: pictures to the nearest of the colours they were drawn with,
// sprites the same but with every pixel under half coverage left transparent
// (colour 0), so that edges stay hard and free of dark fringes.
#pragma once

#include <cairo.h>

#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "formats.h"

namespace assetc {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Cr() { return cr_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Sets cairo's source to the palette colour and remembers it as one of
    // the colours the result may snap to.
    void Use(Index colour);
    // Anti-aliasing on (smooth shapes, edges snapped afterwards) or off.
    void Smooth(bool on);
    // Helpers for the most common shapes, each filled with one colour.
    void FillRect(double x, double y, double w, double h, Index colour);
    void FillCircle(double cx, double cy, double r, Index colour);
    // Fills the current path with colour and strokes it with outline.
    void FillAndStroke(Index colour, Index outline, double lineWidth);
    // Puts an already indexed image (e.g. a text grid) onto the canvas.
    void Paste(const Image& image, int x, int y);

    // Every pixel snapped to the nearest used colour, alpha ignored after
    // un-premultiplying (draw an opaque background first).
    Image ToPicture() const;
    // Pixels under 50 % coverage become 0, the rest the nearest used colour.
    Image ToSprite() const;

private:
    Index Nearest(uint8_t r, uint8_t g, uint8_t b) const;

    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    std::set<Index> used_;
};

// A sprite from rows of characters, one per pixel; the legend maps each
// character to a colour, and '.' and ' ' are transparent. Throws AssetError
// naming the resource for ragged rows or characters not in the legend.
Image FromGrid(const std::string& name, const std::vector<std::string>& rows,
               const std::map<char, Index>& legend);

// Smallest rectangle holding every non-zero pixel, and the offset of its
// top-left corner in the original.
struct Cropped {
    Image Picture;
    int Left = 0;
    int Top = 0;
};
Cropped CropToInk(const Image& image);

// Adds a one-pixel outline of colour around every non-zero pixel (the image
// grows by one pixel on each side).
Image Outlined(const Image& image, Index outline);

}  // namespace assetc
