// The drawing paths every frame goes through, each beside the plain memory
// copy of the same bytes where there is one.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "archive/archive.h"
#include "base/bytes.h"
#include "devices/runtime/runtime.h"
#include "graphics/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"

namespace {

// Lays out three little-endian words (mode, width, height), then one byte a pixel. The size is
// held in 16 bits, so header and pixels together must stay within 65,535; the 64,000 pixels of 320
// x 200 fit. The caller owns the block and gives it back with FreeSprite.
Bitmap MakeBitmap(uint16_t width, uint16_t height, int16_t mode) {
    uint16_t size = static_cast<uint16_t>(kBitmapHeaderBytes + width * height);
    Bitmap bitmap{Allocate(size), size};
    std::vector<uint8_t> header;
    LittleEndian::Append16(header, static_cast<uint16_t>(mode));
    LittleEndian::Append16(header, width);
    LittleEndian::Append16(header, height);
    std::memcpy(bitmap.Block, header.data(), header.size());
    // A figure on a transparent ground: about a third of it colour 0.
    for (uint32_t i = 0; i < uint32_t{width} * height; ++i)
        bitmap.Block[kBitmapHeaderBytes + i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : 1 + i % 200);
    return bitmap;
}

std::filesystem::path DataDir() {
    return std::filesystem::temp_directory_path() / "zottel-graphics-bench";
}

// A typical background: flat bands with short runs, as the pictures are drawn.
std::vector<uint8_t> PictureFile() {
    std::vector<uint8_t> bytes(128, 0);
    // 3,200 groups of 10 file bytes, each standing for 20 pixels (a run of 12 and 8 single ones),
    // make 64,000. The run's colour goes up after 160 groups, which is 3,200 pixels or ten rows.
    for (int i = 0; i < 64000 / 20; ++i) {
        // PCX marks a run by the two top bits: 204 is 192 plus the count 12, and the colour
        // follows. The single pixels stay at 1 to 190, so none reads as a count.
        bytes.push_back(192 + 12);
        bytes.push_back(static_cast<uint8_t>(i / 160));
        for (int k = 0; k < 8; ++k) bytes.push_back(static_cast<uint8_t>(1 + (i + k) % 190));
    }
    // The 256-colour palette ends the file: the marker 12, then 768 bytes, their values wrapping
    // after 255.
    bytes.push_back(12);
    for (int i = 0; i < 768; ++i) bytes.push_back(static_cast<uint8_t>(i));
    return bytes;
}

// Holds 96 glyphs, codes 32 to 127, which covers the text DrawSixteenCharacters draws.
std::vector<uint8_t> FontFile() {
    std::vector<uint8_t> bytes = {'K', 'Q', 'F', 'F', 'F', 'O', 'N', 'T', '0', '1', '0', '0'};
    LittleEndian::Append16(bytes, 96);
    for (int code = 32; code < 128; ++code) {
        bytes.push_back(static_cast<uint8_t>(code));
        LittleEndian::Append16(bytes, 10);
        LittleEndian::Append16(bytes, 16);
        for (int i = 0; i < 160; ++i) bytes.push_back(static_cast<uint8_t>(i % 4 == 0 ? 0 : code));
    }
    return bytes;
}

// A clock: six 40 x 50 frames stepped round by a jump.
Animation MakeClock() {
    std::vector<uint8_t> bytes;
    LittleEndian::Append16(bytes, 0);
    for (int i = 0; i < 4; ++i) LittleEndian::Append16(bytes, 0);
    // The jump closes the loop, so StepAnimation can step for as many iterations as the benchmark
    // library picks.
    std::vector<uint8_t> program = {11, 12, 13, 14, 15, 16, OpGoto, 1};
    LittleEndian::Append16(bytes, static_cast<uint16_t>(program.size()));
    bytes.insert(bytes.end(), program.begin(), program.end());
    LittleEndian::Append16(bytes, 0);
    for (int frame = 0; frame < 6; ++frame) {
        LittleEndian::Append16(bytes, 40);
        LittleEndian::Append16(bytes, 50);
        LittleEndian::Append16(bytes, 0);
        LittleEndian::Append16(bytes, 0);
        for (int i = 0; i < 2000; ++i) bytes.push_back(static_cast<uint8_t>(i % 3 ? frame + 1 : 0));
    }
    // 22 bytes up to the frames and six frames of 2,008 make 12,070, within the 16-bit size.
    // FreeAnimation takes the block back.
    Animation animation{Allocate(static_cast<uint16_t>(bytes.size())),
                        static_cast<uint16_t>(bytes.size())};
    std::memcpy(animation.Block, bytes.data(), bytes.size());
    return animation;
}

void WriteData(const char* name, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // machine starts. The directory must exist by then.
    std::ofstream(DataDir() / "DATA" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The files are written first, then the machine starts on their directory, and the graphics and
// the archive come up on the running machine. The loaders later find both files by name.
void StartGraphics() {
    std::filesystem::create_directories(DataDir() / "DATA");
    WriteData("BENCH.PCX", PictureFile());
    WriteData("BENCH.FNT", FontFile());
    Machine::Options options;
    options.DataDir = DataDir().string();
    Machine::Start(options, Machine::CreateHeadlessHost({}));
    InitGraphics(kScreenWidth, kScreenHeight);
    OpenArchive("DATA", kLooseFiles);
}

void Memcpy(benchmark::State& state) {
    const auto bytes = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> source(bytes, 7);
    std::vector<uint8_t> destination(bytes);
    // ClobberMemory makes the compiler treat the written bytes as read, so it cannot drop the
    // copy.
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
// 64,000: the full screen; 2,000: a 40 x 50 sprite; 65,535: the PCX read.
BENCHMARK(Memcpy)->Arg(64000)->Arg(2000)->Arg(65535);

void DrawFullScreenOpaque(benchmark::State& state) {
    Bitmap picture = MakeBitmap(320, 200, kOpaque);
    for (auto _ : state) {
        DrawBitmap(picture, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 64000));
    FreeSprite(picture);
}
BENCHMARK(DrawFullScreenOpaque);

// Mode 0 leaves out colour 0, here 667 of the 2,000 pixels. The byte rate still counts all 2,000,
// to compare with the copy of that size.
void DrawSpriteTransparent(benchmark::State& state) {
    Bitmap sprite = MakeBitmap(40, 50, 0);
    for (auto _ : state) {
        DrawBitmap(sprite, 141, 75);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2000));
    FreeSprite(sprite);
}
BENCHMARK(DrawSpriteTransparent);

void DrawSixteenCharacters(benchmark::State& state) {
    Font font;
    LoadFont(font, "BENCH.FNT", 0);
    for (auto _ : state) {
        DrawString(20, 90, font, "Wieviel ist 7+8?");
        benchmark::ClobberMemory();
    }
    FreeFont(font);
}
BENCHMARK(DrawSixteenCharacters);

void StepAnimation(benchmark::State& state) {
    Animation clock = MakeClock();
    DrawAnimation(clock, 270, 10, AnimRestart);
    for (auto _ : state) {
        DrawAnimation(clock, 270, 10, AnimStep);
        benchmark::ClobberMemory();
    }
    FreeAnimation(clock);
}
BENCHMARK(StepAnimation);

void LoadFullPicture(benchmark::State& state) {
    // Both buffers are allocated once, outside the timing, and each iteration loads over the last
    // picture.
    Bitmap image{Allocate(kBackgroundImageBytes), kBackgroundImageBytes};
    uint8_t* palette = Allocate(kPaletteBytes);
    for (auto _ : state) {
        LoadPcx("BENCH.PCX", image, palette);
        benchmark::ClobberMemory();
    }
    Release(palette, kPaletteBytes);
    FreeSprite(image);
}
BENCHMARK(LoadFullPicture);

}  // namespace

// The benchmark bodies allocate from the machine and draw, so it must be up before they run and
// stay up until they are done. The files go last, after the machine has stopped.
int main(int argc, char** argv) {
    StartGraphics();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseGraphics();
    Machine::Stop();
    std::filesystem::remove_all(DataDir());
    return 0;
}
