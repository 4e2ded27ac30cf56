// A started machine with the graphics library up, the heap behind Allocate
// and the loose data folder "DATA" as the resource archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "devices/runtime/runtime.h"
#include "graphics/graphics.h"
#include "support/archive_builder.h"
#include "support/machine_fixture.h"

class GraphicsTest : public MachineTest {
protected:
    void SetUp() override { StartGraphics(TestOptions()); }

    void StartGraphics(const Machine::Options& options) {
        StartMachine(options);
        ResetRuntime();
        ResetArchive();
        ResetScreen();
        ResetPictures();
        InitGraphics(kScreenWidth, kScreenHeight);
        OpenArchive("DATA", kLooseFiles);
    }

    void TearDown() override {
        for (Bitmap& bitmap : owned_) FreeSprite(bitmap);
        owned_.clear();
        MachineTest::TearDown();
    }

    void WriteResource(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteDataFile("DATA/" + name, bytes);
    }

    // A bitmap in a heap block, released after the test.
    Bitmap MakeBitmap(uint16_t width, uint16_t height, int16_t mode,
                      const std::vector<uint8_t>& pixels) {
        uint16_t size = static_cast<uint16_t>(kBitmapHeaderBytes + width * height);
        Bitmap bitmap{Allocate(size), size};
        std::vector<uint8_t> header;
        LittleEndian::Append16(header, static_cast<uint16_t>(mode));
        LittleEndian::Append16(header, width);
        LittleEndian::Append16(header, height);
        std::copy(header.begin(), header.end(), bitmap.Block);
        std::copy(pixels.begin(), pixels.end(), bitmap.Block + kBitmapHeaderBytes);
        owned_.push_back(bitmap);
        return bitmap;
    }

    static void FillBackBuffer(uint8_t colour) {
        std::fill(BackBuffer, BackBuffer + kScreenPixels, colour);
    }
    static uint8_t Pixel(int x, int y) { return BackBuffer[y * BackBufferPitch + x]; }

private:
    std::vector<Bitmap> owned_;
};

// Pixels numbered by place, 1 .. 250 and round again (never 0), so a wrong
// source column or row shows.
inline std::vector<uint8_t> NumberedPixels(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(1 + i % 250);
    return pixels;
}

// A sprite file: 12 header bytes, then the bitmap record.
inline std::vector<uint8_t> SpriteFile(uint16_t width, uint16_t height, int16_t mode,
                                       const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> bytes(12, 'h');
    LittleEndian::Append16(bytes, static_cast<uint16_t>(mode));
    LittleEndian::Append16(bytes, width);
    LittleEndian::Append16(bytes, height);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

struct FrameSpec {
    uint16_t Width, Height;
    int16_t OffsetX, OffsetY;
    uint8_t Colour;  // every pixel
};

struct AnimationState {
    uint16_t Position = 0, LoopCount = 0, LoopStart = 0, StepsLeft = 0;
    bool operator==(const AnimationState&) const = default;
};

// An animation record (no file header): state, program, two unused bytes,
// frame table.
inline std::vector<uint8_t> AnimationRecord(const std::vector<uint8_t>& program,
                                            const std::vector<FrameSpec>& frames,
                                            int16_t mode = kOpaque, AnimationState state = {}) {
    std::vector<uint8_t> bytes;
    LittleEndian::Append16(bytes, static_cast<uint16_t>(mode));
    LittleEndian::Append16(bytes, state.Position);
    LittleEndian::Append16(bytes, state.LoopCount);
    LittleEndian::Append16(bytes, state.LoopStart);
    LittleEndian::Append16(bytes, state.StepsLeft);
    LittleEndian::Append16(bytes, static_cast<uint16_t>(program.size()));
    bytes.insert(bytes.end(), program.begin(), program.end());
    LittleEndian::Append16(bytes, 0);
    for (const FrameSpec& frame : frames) {
        LittleEndian::Append16(bytes, frame.Width);
        LittleEndian::Append16(bytes, frame.Height);
        LittleEndian::Append16(bytes, static_cast<uint16_t>(frame.OffsetX));
        LittleEndian::Append16(bytes, static_cast<uint16_t>(frame.OffsetY));
        bytes.insert(bytes.end(), size_t{frame.Width} * frame.Height, frame.Colour);
    }
    return bytes;
}

inline std::vector<uint8_t> WithFileHeader(std::vector<uint8_t> record) {
    record.insert(record.begin(), 12, 'h');
    return record;
}

inline AnimationState StateOf(const Animation& animation) {
    auto word = [&](int at) { return LittleEndian::Get16(animation.Block + at); };
    return {word(2), word(4), word(6), word(8)};
}

// The worked example: OpLoop 2, OpSteps 3, frames 1 to 4; frame n is a
// 2 x 2 square of colour n.
inline std::vector<uint8_t> ExampleProgram() {
    return {1, 2, 2, 3, 11, 12, 13, 14};
}
inline std::vector<FrameSpec> SquareFrames(int count) {
    std::vector<FrameSpec> frames;
    for (int n = 1; n <= count; ++n) frames.push_back({2, 2, 0, 0, static_cast<uint8_t>(n)});
    return frames;
}

// A PCX file: 128 header bytes (junk: the decoder does not read them), the
// given pixel codes, the palette marker and the palette.
inline std::vector<uint8_t> PcxFile(const std::vector<uint8_t>& codes,
                                    const std::vector<uint8_t>& palette) {
    std::vector<uint8_t> bytes(128, 0x55);
    bytes.insert(bytes.end(), codes.begin(), codes.end());
    bytes.push_back(12);
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    return bytes;
}

// Codes for a picture of literal bytes below 192: pixel i has colour i % 191.
inline std::vector<uint8_t> LiteralCodes() {
    std::vector<uint8_t> codes(kScreenPixels);
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<uint8_t>(i % 191);
    return codes;
}

inline std::vector<uint8_t> RampPalette() {
    std::vector<uint8_t> palette(kPaletteBytes);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i);
    return palette;
}
