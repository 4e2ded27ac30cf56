#include "platform/sdl/soft_picture.h"

#include <algorithm>
#include <cstring>

namespace Machine::Sdl {
namespace {

constexpr int kBytes = 4;

}  // namespace

std::vector<SoftPicture::Tap> SoftPicture::Taps(int shown, int pixels, int stage) {
    // As a texture unit samples the stage: at each output pixel's centre, in
    // texel coordinates, t = (i + 1/2) * stage / shown - 1/2, clamped to the
    // edge; the stage's texel j shows picture pixel j / (stage / pixels).
    // Weights in 256ths, blends rounded: what Chromium's WebGL without a GPU
    // draws, to the last bit.
    const int perPixel = std::max(1, stage / std::max(pixels, 1));
    const long long denominator = 2LL * shown;
    std::vector<Tap> taps(static_cast<size_t>(std::max(shown, 0)));
    for (int i = 0; i < shown; ++i) {
        const long long numerator = (2LL * i + 1) * stage - shown;
        long long texel = 0, weight = 0;
        if (numerator > 0) {
            texel = numerator / denominator;
            weight = ((numerator % denominator) * 256 + denominator / 2) / denominator;
            if (weight == 256) ++texel, weight = 0;
        }
        const long long last = stage - 1;
        Tap& tap = taps[static_cast<size_t>(i)];
        tap.First = static_cast<uint16_t>(std::min(texel, last) / perPixel);
        tap.Second = static_cast<uint16_t>(std::min(texel + 1, last) / perPixel);
        tap.Weight = static_cast<uint16_t>(weight);
        if (tap.First == tap.Second || tap.Weight == 0) tap.Second = tap.First, tap.Weight = 0;
    }
    return taps;
}

void SoftPicture::Layout(Size output, Rect picture) {
    output_ = {std::max(output.Width, 0), std::max(output.Height, 0)};
    picture_ = picture;
    const Size stage = SharpStage(picture);
    columns_ = Taps(picture.Width, kPictureWidth, stage.Width);
    rows_ = Taps(picture.Height, kPictureHeight, stage.Height);
    rgba_.assign(
        size_t{4} * static_cast<size_t>(output_.Width) * static_cast<size_t>(output_.Height), 0);
    for (size_t i = 3; i < rgba_.size(); i += kBytes) rgba_[i] = 255;
}

void SoftPicture::Row(const uint8_t* rgb, Tap row, uint8_t* out) const {
    const uint8_t* first = rgb + size_t{row.First} * kPictureWidth * 3;
    const uint8_t* second = rgb + size_t{row.Second} * kPictureWidth * 3;
    const uint32_t down = row.Weight, up = 256 - row.Weight;
    for (const Tap& column : columns_) {
        const uint8_t* a = first + size_t{column.First} * 3;
        const uint8_t* b = second + size_t{column.First} * 3;
        if (column.Weight == 0) {
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>((a[c] * up + b[c] * down + 128) >> 8);
        } else {
            // Both directions weighed first, rounded once.
            const uint8_t* a2 = first + size_t{column.Second} * 3;
            const uint8_t* b2 = second + size_t{column.Second} * 3;
            const uint32_t right = column.Weight, left = 256 - column.Weight;
            for (int c = 0; c < 3; ++c) {
                const uint32_t near = a[c] * up + b[c] * down, far = a2[c] * up + b2[c] * down;
                out[c] = static_cast<uint8_t>((near * left + far * right + 32768) >> 16);
            }
        }
        out += kBytes;
    }
}

void SoftPicture::Draw(const uint8_t* rgb) {
    // The picture's rectangle lies inside the output (FitPicture); anything
    // else draws nothing rather than outside the image.
    if (picture_.X < 0 || picture_.Y < 0 || picture_.X + picture_.Width > output_.Width ||
        picture_.Y + picture_.Height > output_.Height)
        return;
    const size_t stride = size_t{kBytes} * static_cast<size_t>(output_.Width);
    uint8_t* out = rgba_.data() + stride * static_cast<size_t>(picture_.Y) +
                   size_t{kBytes} * static_cast<size_t>(picture_.X);
    for (size_t y = 0; y < rows_.size(); ++y, out += stride) {
        // Most rows repeat the one above (a picture row several output rows high).
        if (y > 0 && rows_[y] == rows_[y - 1])
            std::memcpy(out, out - stride, columns_.size() * kBytes);
        else
            Row(rgb, rows_[y], out);
    }
}

}  // namespace Machine::Sdl
