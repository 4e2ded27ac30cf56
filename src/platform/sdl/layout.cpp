#include "platform/sdl/layout.h"

#include <algorithm>

namespace Machine::Sdl {
namespace {

int ShownHeight(bool squarePixels) {
    return squarePixels ? kPictureHeight : kTallPictureHeight;
}

int WholeScale(Size output, bool squarePixels) {
    return std::min(output.Width / kPictureWidth, output.Height / ShownHeight(squarePixels));
}

int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

Size LargestFit(Size output, int shownHeight) {
    if (output.Width * shownHeight <= output.Height * kPictureWidth)
        return {output.Width, output.Width * shownHeight / kPictureWidth};
    return {output.Height * kPictureWidth / shownHeight, output.Height};
}

}  // namespace

Rect FitPicture(Size output, bool squarePixels, Scaling scaling) {
    const int shownHeight = ShownHeight(squarePixels);
    Size size = LargestFit(output, shownHeight);
    const int scale = WholeScale(output, squarePixels);
    // Filling: only where the whole scale is less than five sixths of the fit.
    if (scale >= 1 && (scaling == Scaling::Whole || 6 * kPictureWidth * scale >= 5 * size.Width))
        size = {kPictureWidth * scale, shownHeight * scale};
    size = {std::max(size.Width, 1), std::max(size.Height, 1)};
    return {(output.Width - size.Width) / 2, (output.Height - size.Height) / 2, size.Width,
            size.Height};
}

Size SharpStage(Rect picture) {
    return {kPictureWidth * std::max(1, CeilDiv(picture.Width, kPictureWidth)),
            kPictureHeight * std::max(1, CeilDiv(picture.Height, kPictureHeight))};
}

bool Contains(Rect picture, Point output) {
    return output.X >= picture.X && output.X < picture.X + picture.Width && output.Y >= picture.Y &&
           output.Y < picture.Y + picture.Height;
}

Point PicturePixel(Rect picture, Point output) {
    auto map = [](int at, int start, int length, int pixels) {
        const long long offset = at - start;
        if (length <= 0 || offset < 0) return 0;
        const long long pixel = offset * pixels / length;
        return static_cast<int>(std::clamp<long long>(pixel, 0, pixels - 1));
    };
    return {map(output.X, picture.X, picture.Width, kPictureWidth),
            map(output.Y, picture.Y, picture.Height, kPictureHeight)};
}

Size InitialWindowSize(Size usable, bool squarePixels) {
    // Leave room for the window's frame and the desktop's panels.
    const Size room = {usable.Width * 9 / 10, usable.Height * 9 / 10};
    const int scale = std::max(1, WholeScale(room, squarePixels));
    return {kPictureWidth * scale, ShownHeight(squarePixels) * scale};
}

}  // namespace Machine::Sdl
