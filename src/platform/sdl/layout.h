// Where the 320 x 200 picture sits in the window, and the way back from a
// window point to a picture pixel. Pure arithmetic, so it can be checked
// without a display.
#pragma once

namespace Machine::Sdl {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 200;
// A VGA monitor stretched 320 x 200 over a 4:3 tube: each pixel is 1.2 times
// as high as it is wide, so the picture is shown as 320 x 240 units.
constexpr int kTallPictureHeight = 240;

struct Size {
    int Width = 0;
    int Height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const Rect&) const = default;
};

struct Point {
    int X = 0;
    int Y = 0;
    bool operator==(const Point&) const = default;
};

// How the picture takes the output. Whole: the largest whole scale. Fill
// (the page, where screens come in any size): the largest fit that keeps the
// aspect, where the whole scale would leave more than a sixth of its width
// unused (a phone held upright: 3.66 device pixels a pixel instead of 3).
enum class Scaling { Whole, Fill };

// The picture at the largest whole scale that fits the output (or as
// Scaling says), centred, the rest black. An output too small for scale 1
// gets the largest fit that keeps the aspect.
Rect FitPicture(Size output, bool squarePixels, Scaling scaling = Scaling::Whole);

// The first, nearest-neighbour stage of the upscale: whole multiples of
// 320 x 200 at least as large as the picture rectangle in both directions.
// Only the rows where the final, smoothed stage does not land on a whole
// multiple blend, so the picture stays crisp.
Size SharpStage(Rect picture);

bool Contains(Rect picture, Point output);

// The picture pixel under an output point; points in the black border map to
// the nearest edge pixel.
Point PicturePixel(Rect picture, Point output);

// A window that fills most of the usable desktop at a whole scale.
Size InitialWindowSize(Size usable, bool squarePixels);

}  // namespace Machine::Sdl
