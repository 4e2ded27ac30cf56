// audiolatency: how far ahead of the sound card a speaker change is placed on
// the desktop, measured on the stream that reaches the device.
//
//   audiolatency OUT.raw
//
// Opens the desktop's audio output on SDL's disk driver, which takes buffers
// at the pace of a sound card and writes them to OUT.raw, switches a 1 kHz
// tone on and off 20 times at scattered moments, and finds each onset in the
// file. For each change it reports the stream time between the last frame
// handed to the device when the change was made and the frame where the tone
// begins: what a device adds on top of that is its own buffer.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/sdl/audio_output.h"
#include "platform/sdl/clock.h"

namespace Audio = Machine::Audio;
namespace Sdl = Machine::Sdl;

namespace {

constexpr int kChanges = 20;
constexpr int16_t kOnsetLevel = 200;

struct Change {
    uint64_t handedOver = 0;  // frames rendered when the change was made
    uint64_t placedAt = 0;    // frame the stream clock gave it
};

std::vector<int16_t> ReadRaw(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    std::vector<int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: audiolatency OUT.raw\n";
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", argv[1], 1);
    Audio::Reset(Machine::Options{});
    Sdl::Clock clock;
    std::vector<Change> changes;
    {
        Sdl::AudioOutput output;
        if (!output.Open(clock)) {
            std::cerr << "no audio device: " << SDL_GetError() << "\n";
            return 1;
        }
        output.Start();
        Sdl::SleepUs(300000);
        for (int i = 0; i < kChanges; ++i) {
            // Scattered against the device's buffer period (about 11.6 ms).
            Sdl::SleepUs(150000 + static_cast<uint64_t>(i) * 1300);
            const uint64_t now = clock.NowUs();
            changes.push_back({Audio::FramesRendered(), Audio::FrameAtUs(now)});
            Audio::SpeakerToneAt(now, 1000);
            Sdl::SleepUs(60000);
            Audio::SpeakerToneAt(clock.NowUs(), 0);
        }
        Sdl::SleepUs(300000);
    }
    const std::vector<int16_t> samples = ReadRaw(argv[1]);
    double sum = 0, least = 1e9, most = 0;
    int found = 0;
    for (const Change& change : changes) {
        size_t at = change.handedOver;
        while (at < samples.size() && std::abs(samples[at]) < kOnsetLevel) ++at;
        if (at >= samples.size()) continue;
        const double ms =
            static_cast<double>(at - change.handedOver) * 1000.0 / Audio::kSampleRateHz;
        const double offPlace = static_cast<double>(at) - static_cast<double>(change.placedAt);
        std::cout << "change " << found << ": " << ms << " ms ahead of the device"
                  << " (onset " << offPlace << " frames from its place)\n";
        sum += ms;
        least = std::min(least, ms);
        most = std::max(most, ms);
        ++found;
    }
    if (found == 0) {
        std::cerr << "no onsets found in " << argv[1] << "\n";
        return 1;
    }
    std::cout << found << " changes: " << least << " to " << most << " ms, mean " << sum / found
              << " ms, plus the device's own buffer\n";
    return 0;
}
