#include "formats.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "base/bytes.h"
#include "error.h"
#include "program.h"

namespace assetc {
namespace {

constexpr char kSpriteHeader[kFileHeaderBytes + 1] = "ZOTTEL-SPR\x1a";
constexpr char kAnimationHeader[kFileHeaderBytes + 1] = "ZOTTEL-ANM\x1a";
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kLongestRun = 63;

void Put16(Bytes& out, int value) {
    LittleEndian::Append16(out, static_cast<uint16_t>(value));
}

void PutHeader(Bytes& out, const char* header) {
    out.insert(out.end(), header, header + kFileHeaderBytes);
}

void PutPixels(Bytes& out, const Image& image) {
    out.insert(out.end(), image.Pixels.begin(), image.Pixels.end());
}

void RefuseBadSize(const std::string& name, const Image& image) {
    if (image.Width <= 0 || image.Height <= 0 || image.Width > 0xFFFF || image.Height > 0xFFFF ||
        image.Pixels.size() != static_cast<size_t>(image.Width) * image.Height) {
        Refuse(name, "image of " + std::to_string(image.Width) + " x " +
                         std::to_string(image.Height) + " pixels cannot be stored");
    }
}

void RefuseLongRecord(const std::string& name, const Bytes& file) {
    if (file.size() - kFileHeaderBytes > kMaxRecordBytes) {
        Refuse(name, "record of " + std::to_string(file.size() - kFileHeaderBytes) +
                         " bytes is over the 65,535 a block can hold");
    }
}

// The PCX header proper, so that ordinary viewers open the pictures too.
void PutPcxHeader(Bytes& out) {
    Bytes header(128, 0);
    header[0] = 10;  // ZSoft
    header[1] = 5;   // version with a 256-colour palette
    header[2] = 1;   // run-length encoded
    header[3] = 8;   // bits per pixel
    header[8] = (kScreenWidth - 1) & 0xFF;
    header[9] = (kScreenWidth - 1) >> 8;
    header[10] = kScreenHeight - 1;
    header[12] = 72;
    header[14] = 72;
    header[65] = 1;  // planes
    header[66] = kScreenWidth & 0xFF;
    header[67] = kScreenWidth >> 8;
    header[68] = 1;  // colour palette
    out.insert(out.end(), header.begin(), header.end());
}

// Runs stay within a row, as PCX writers do; a lone pixel of 192 or more
// needs a run of one.
void PutRuns(Bytes& out, const Image& picture) {
    for (int y = 0; y < kScreenHeight; ++y) {
        int x = 0;
        while (x < kScreenWidth) {
            Index colour = picture.At(x, y);
            int run = 1;
            while (x + run < kScreenWidth && run < kLongestRun &&
                   picture.At(x + run, y) == colour) {
                ++run;
            }
            if (run == 1 && colour < 192) {
                out.push_back(colour);
            } else {
                out.push_back(static_cast<uint8_t>(192 + run));
                out.push_back(colour);
            }
            x += run;
        }
    }
}

class Reader {
public:
    Reader(const std::string& name, std::span<const uint8_t> bytes) : name_(name), bytes_(bytes) {}
    size_t Left() const { return bytes_.size() - at_; }
    size_t At() const { return at_; }
    void Need(size_t count, const char* what) const {
        if (Left() < count) Refuse(name_, std::string("cut short in ") + what);
    }
    uint8_t U8(const char* what) {
        Need(1, what);
        return bytes_[at_++];
    }
    uint16_t U16(const char* what) {
        Need(2, what);
        const uint16_t value = LittleEndian::Get16(&bytes_[at_]);
        at_ += 2;
        return value;
    }
    Bytes Take(size_t count, const char* what) {
        Need(count, what);
        const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(at_);
        Bytes out(from, from + static_cast<std::ptrdiff_t>(count));
        at_ += count;
        return out;
    }
    Image TakeImage(int width, int height, const char* what) {
        Image image(width, height);
        image.Pixels = Take(static_cast<size_t>(width) * height, what);
        return image;
    }

private:
    const std::string& name_;
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

}  // namespace

Bytes EncodePcx(const std::string& name, const Image& picture) {
    if (picture.Width != kScreenWidth || picture.Height != kScreenHeight) {
        Refuse(name, "a picture must be 320 x 200");
    }
    Bytes out;
    PutPcxHeader(out);
    PutRuns(out, picture);
    out.push_back(12);
    Bytes palette = PaletteBytes();
    out.insert(out.end(), palette.begin(), palette.end());
    if (out.size() > kMaxPcxBytes) {
        Refuse(name, "PCX of " + std::to_string(out.size()) +
                         " bytes is over the loader's 65,535 (fewer lone pixels, flatter areas)");
    }
    return out;
}

Bytes EncodeSprite(const std::string& name, const Image& picture, int16_t mode) {
    RefuseBadSize(name, picture);
    Bytes out;
    PutHeader(out, kSpriteHeader);
    Put16(out, mode);
    Put16(out, picture.Width);
    Put16(out, picture.Height);
    PutPixels(out, picture);
    RefuseLongRecord(name, out);
    return out;
}

Bytes EncodeAnimation(const std::string& name, int16_t mode, const Bytes& program,
                      const std::vector<Frame>& frames) {
    CheckProgram(name, program, frames.size());
    Bytes out;
    PutHeader(out, kAnimationHeader);
    Put16(out, mode);
    // A fresh record rests on position 1 with no loop pending; every scene
    // restarts or selects before it relies on more.
    for (int word : {1, 0, 1, 0}) Put16(out, word);
    Put16(out, static_cast<int>(program.size()));
    out.insert(out.end(), program.begin(), program.end());
    Put16(out, 0);
    for (const Frame& frame : frames) {
        RefuseBadSize(name, frame.Picture);
        Put16(out, frame.Picture.Width);
        Put16(out, frame.Picture.Height);
        Put16(out, frame.OffsetX);
        Put16(out, frame.OffsetY);
        PutPixels(out, frame.Picture);
    }
    RefuseLongRecord(name, out);
    return out;
}

Bytes EncodeFont(const std::string& name, const std::vector<Glyph>& glyphs) {
    if (glyphs.size() > 256) Refuse(name, "more than 256 glyphs");
    // The loader lets a later record with the same code take the slot, so a
    // second record is dead weight at best and a wrong glyph at worst.
    std::array<bool, 256> seen{};
    for (const Glyph& glyph : glyphs) {
        if (seen[glyph.Code]) {
            Refuse(name, "two glyph records for code " + std::to_string(glyph.Code) + " ('" +
                             static_cast<char>(glyph.Code) + "')");
        }
        seen[glyph.Code] = true;
    }
    Bytes out(kFontMagic, kFontMagic + 12);
    Put16(out, static_cast<int>(glyphs.size()));
    for (const Glyph& glyph : glyphs) {
        RefuseBadSize(name, glyph.Picture);
        if (6 + glyph.Picture.Pixels.size() > kMaxRecordBytes) {
            Refuse(name, "glyph " + std::to_string(glyph.Code) + " is over 65,535 bytes");
        }
        out.push_back(glyph.Code);
        Put16(out, glyph.Picture.Width);
        Put16(out, glyph.Picture.Height);
        PutPixels(out, glyph.Picture);
    }
    return out;
}

Picture DecodePcx(const std::string& name, std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxPcxBytes) Refuse(name, "PCX over 65,535 bytes");
    if (bytes.size() < 128 + 769) Refuse(name, "too short for a PCX");
    Picture picture;
    picture.Pixels = Image(kScreenWidth, kScreenHeight);
    size_t s = 128;
    size_t d = 0;
    while (d < picture.Pixels.Pixels.size()) {
        if (s + 1 > bytes.size()) Refuse(name, "pixel data cut short");
        uint8_t b = bytes[s];
        if (b < 192) {
            picture.Pixels.Pixels[d++] = b;
            s += 1;
            continue;
        }
        if (s + 2 > bytes.size()) Refuse(name, "pixel data cut short");
        for (int k = 0; k < b - 192 && d < picture.Pixels.Pixels.size(); ++k) {
            picture.Pixels.Pixels[d++] = bytes[s + 1];
        }
        s += 2;
    }
    s += 1;
    if (s + 768 > bytes.size()) Refuse(name, "palette cut short");
    for (int i = 0; i < 256; ++i) {
        picture.Palette.push_back({bytes[s + 3 * i], bytes[s + 3 * i + 1], bytes[s + 3 * i + 2]});
    }
    return picture;
}

Sprite DecodeSprite(const std::string& name, std::span<const uint8_t> bytes) {
    Reader in(name, bytes);
    in.Take(kFileHeaderBytes, "the file header");
    if (in.Left() > kMaxRecordBytes) Refuse(name, "record over 65,535 bytes");
    Sprite sprite;
    sprite.Mode = static_cast<int16_t>(in.U16("the mode"));
    int width = in.U16("the width");
    int height = in.U16("the height");
    sprite.Pixels = in.TakeImage(width, height, "the pixels");
    return sprite;
}

AnimationData DecodeAnimation(const std::string& name, std::span<const uint8_t> bytes) {
    Reader in(name, bytes);
    in.Take(kFileHeaderBytes, "the file header");
    if (in.Left() > kMaxRecordBytes) Refuse(name, "record over 65,535 bytes");
    AnimationData animation;
    animation.Mode = static_cast<int16_t>(in.U16("the mode"));
    for (int k = 0; k < 4; ++k) in.U16("the state words");
    size_t length = in.U16("the program length");
    animation.Program = in.Take(length, "the program");
    in.U16("the two unused bytes");
    while (in.Left() > 0) {
        Frame frame;
        int width = in.U16("a frame");
        int height = in.U16("a frame");
        frame.OffsetX = static_cast<int16_t>(in.U16("a frame"));
        frame.OffsetY = static_cast<int16_t>(in.U16("a frame"));
        frame.Picture = in.TakeImage(width, height, "a frame's pixels");
        animation.Frames.push_back(std::move(frame));
    }
    CheckProgram(name, animation.Program, animation.Frames.size());
    return animation;
}

std::vector<Glyph> DecodeFont(const std::string& name, std::span<const uint8_t> bytes) {
    Reader in(name, bytes);
    Bytes magic = in.Take(12, "the magic");
    if (std::memcmp(magic.data(), kFontMagic, 12) != 0) Refuse(name, "magic is not KQFFFONT0100");
    size_t count = in.U16("the glyph count");
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < count; ++i) {
        Glyph glyph;
        glyph.Code = in.U8("a glyph record");
        int width = in.U16("a glyph record");
        int height = in.U16("a glyph record");
        glyph.Picture = in.TakeImage(width, height, "a glyph's pixels");
        glyphs.push_back(std::move(glyph));
    }
    if (in.Left() != 0) Refuse(name, "bytes after the last glyph");
    return glyphs;
}

}  // namespace assetc
