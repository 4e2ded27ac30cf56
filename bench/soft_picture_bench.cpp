// The page's picture without WebGL: one frame scaled by the processor into
// the canvas's drawing buffer, at the sizes of a phone held upright (scale 3,
// 4:3: every fifth row blends) and a tablet lying (scale 5, no blending).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sdl/soft_picture.h"

namespace {

void SoftPictureFrame(benchmark::State& state) {
    using namespace Machine::Sdl;
    const Size output{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    std::vector<uint8_t> rgb(size_t{kPictureWidth} * kPictureHeight * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 37);
    SoftPicture picture;
    picture.Layout(output, FitPicture(output, false));
    for (auto _ : state) {
        picture.Draw(rgb.data());
        benchmark::DoNotOptimize(picture.Rgba());
    }
}
BENCHMARK(SoftPictureFrame)->Args({1170, 1668})->Args({1816, 1640})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
