// What the monitor shows: video memory through the DAC, and screenshots.
#ifndef ZOTTEL_NO_PNG
#include <png.h>
#endif

#include <cstdio>
#include <vector>

#include "output/output_file.h"
#include "platform/machine_internal.h"

namespace Machine {

void RenderScreenRgb(uint8_t* rgb) {
    const size_t bytes = size_t{kVideoBytes} * 3;
    if (VideoMode() != 0x13) {
        std::fill(rgb, rgb + bytes, uint8_t{0});
        return;
    }
    const uint8_t* memory = VideoMemory();
    const uint8_t* dac = Dac();
    for (size_t i = 0; i < kVideoBytes; ++i) {
        const uint8_t* entry = dac + memory[i] * 3u;
        for (int c = 0; c < 3; ++c)  // 6-bit DAC values spread over 8 bits
            rgb[i * 3 + c] = static_cast<uint8_t>(entry[c] << 2 | entry[c] >> 4);
    }
}

namespace {

#ifdef ZOTTEL_NO_PNG
// A build without --shots never takes one.
std::string WriteScreenshot(const std::string& path) {
    return path + " cannot be written";
}
#else
std::string WriteScreenshot(const std::string& path) {
    // One of the run's inputs (a script naming a shot after the tasks file)
    // is never replaced.
    if (std::string clash = Output::Protected({"", path}); !clash.empty()) return clash;
    std::vector<uint8_t> rgb(size_t{kVideoBytes} * 3);
    RenderScreenRgb(rgb.data());
    Output::File output;
    std::string error;
    if (!output.Open({"shot", path}, error)) return path + " cannot be written";
    std::FILE* file = output.Stream();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, 320, 200, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < 200; ++y) png_write_row(png, rgb.data() + y * 320 * 3);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return ok && output.Commit(error) ? std::string() : path + " cannot be written";
}
#endif

}  // namespace

void Internal::TakeShot(const std::string& name) {
    const std::string& dir = CurrentOptions().ShotsDir;
    const std::string path = dir + "/" + name + ".png";
    if (const std::string failed = dir.empty() ? std::string() : WriteScreenshot(path);
        !failed.empty()) {
        Trace("shot " + name + " failed");
        FailOutput("shot " + name + ": " + failed);
    }
    Trace("shot " + name);
}

}  // namespace Machine
