// Writers and readers of the game's resource formats. The writers refuse
// what the game could not load (a PCX over its 65,535-byte work buffer, a
// record over 65,535 bytes, a bad frame program); the readers are the checks
// run on every compiled resource and the source of the contact sheet.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "palette.h"

namespace assetc {

using Bytes = std::vector<uint8_t>;

// Colour indices, rows top to bottom.
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<Index> Pixels;

    Image() = default;
    Image(int width, int height, Index fill = 0)
        : Width(width), Height(height), Pixels(static_cast<size_t>(width) * height, fill) {}
    Index& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
    Index At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

struct Frame {
    Image Picture;
    int16_t OffsetX = 0;
    int16_t OffsetY = 0;
};

struct Glyph {
    uint8_t Code = 0;
    Image Picture;
};

constexpr int16_t kModeOpaque = 1;
constexpr int16_t kModeTransparent = 0;
constexpr size_t kFileHeaderBytes = 12;
constexpr size_t kMaxPcxBytes = 65535;
constexpr size_t kMaxRecordBytes = 65535;
constexpr char kFontMagic[] = "KQFFFONT0100";

// A 320 x 200 picture with the master palette, encoded in runs the way the
// game's loader decodes them.
Bytes EncodePcx(const std::string& name, const Image& picture);
// 12-byte header, then the Bitmap record (mode, width, height, pixels).
Bytes EncodeSprite(const std::string& name, const Image& picture, int16_t mode);
// 12-byte header, then the Animation record: state words for a fresh start,
// the program, 2 unused bytes and the frame table. The program is checked
// against the frames (see program.h).
Bytes EncodeAnimation(const std::string& name, int16_t mode, const Bytes& program,
                      const std::vector<Frame>& frames);
// Magic, glyph count, glyph records in the order given (the first glyph's
// height becomes the font's line height).
Bytes EncodeFont(const std::string& name, const std::vector<Glyph>& glyphs);

struct Picture {
    Image Pixels;
    std::vector<Rgb> Palette;  // 256 entries as stored (8 bits each)
};
struct Sprite {
    int16_t Mode = 0;
    Image Pixels;
};
struct AnimationData {
    int16_t Mode = 0;
    Bytes Program;
    std::vector<Frame> Frames;
};

// The readers throw AssetError naming the resource when the bytes are not a
// well-formed resource of that kind.
Picture DecodePcx(const std::string& name, std::span<const uint8_t> bytes);
Sprite DecodeSprite(const std::string& name, std::span<const uint8_t> bytes);
AnimationData DecodeAnimation(const std::string& name, std::span<const uint8_t> bytes);
std::vector<Glyph> DecodeFont(const std::string& name, std::span<const uint8_t> bytes);

}  // namespace assetc
