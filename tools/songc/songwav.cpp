// songwav: what the machine's sound devices make of a song or a sweep, as a
// mono 16-bit WAV file.
//
//   songwav OUT.wav song FILE.CMF SECONDS [FADE_AT_SECONDS]
//   songwav OUT.wav sweep up|down
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/audio/cmf_validate.h"

namespace Audio = Machine::Audio;

namespace {

// Renders sound to a file without opening an audio device. After Audio::Reset, Song or Sweep posts
// all its commands ahead of time, each stamped in microseconds; a single Render call then produces
// every sample, and WriteWav puts a header before them. The commands therefore have to be posted
// between the reset and the rendering.
void PutLittle(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i) & 0xFF));
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the header of 44 bytes less 8 is 36.
    PutLittle(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLittle(out, 16, 4);
    PutLittle(out, 1, 2);  // PCM
    PutLittle(out, 1, 2);  // mono
    PutLittle(out, Audio::kSampleRateHz, 4);
    // Bytes per second, then bytes per frame: one channel of two bytes.
    PutLittle(out, Audio::kSampleRateHz * 2, 4);
    PutLittle(out, 2, 2);
    PutLittle(out, 16, 2);
    out.write("data", 4);
    PutLittle(out, dataBytes, 4);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    return static_cast<bool>(out);
}

std::vector<int16_t> RenderSeconds(double seconds) {
    // A fraction of a frame at the end is dropped.
    std::vector<int16_t> samples(static_cast<size_t>(seconds * Audio::kSampleRateHz));
    Audio::Render(samples.data(), static_cast<uint32_t>(samples.size()));
    return samples;
}

int Song(const std::string& file, double fadeAt) {
    std::ifstream in(file, std::ios::binary);
    std::string why;
    // Gives a null song and fills why when the file is refused.
    auto song = Cmf::CheckedSong::Check(
        {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, why);
    if (!song) {
        std::cerr << file << ": " << why << "\n";
        return 1;
    }
    // All three commands carry time 0, so they are posted in the order they are meant to take
    // effect: repeat, load, start.
    Audio::PostSongCommand(0, Audio::SongCommand::RepeatOn);
    Audio::PostSongCommand(0, Audio::SongCommand::Load, std::move(song));
    Audio::PostSongCommand(0, Audio::SongCommand::Start);
    // Zero stands for no fade, which is also what main passes when the argument is left out.
    if (fadeAt > 0) {
        Audio::PostSongCommand(static_cast<uint64_t>(fadeAt * 1e6), Audio::SongCommand::FadeOut);
    }
    return 0;
}

// The answer sweeps as the program plays them: 961 steps, each 1 ms after
// the one before, then off.
void Sweep(bool up) {
    uint64_t us = 0;
    for (int step = 0; step <= 960; ++step) {
        us += 1000;
        // Up runs from 40 to 1000 Hz and down from 1000 to 40. The first step falls at 1 ms and
        // the last at 961 ms.
        Audio::SpeakerToneAt(us, static_cast<uint16_t>(up ? 40 + step : 1000 - step));
    }
    Audio::SpeakerToneAt(us, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    Audio::Reset(Machine::Options{});
    // Long enough for the 961 ms of a sweep plus some silence; a song replaces it with its own
    // argument.
    double seconds = 1.2;
    if (args.size() >= 4 && args[1] == "song") {
        seconds = std::stod(args[3]);
        if (int failed = Song(args[2], args.size() > 4 ? std::stod(args[4]) : 0)) {
            return failed;
        }
    } else if (args.size() == 3 && args[1] == "sweep") {
        Sweep(args[2] == "up");
    } else {
        std::cerr << "usage: songwav OUT.wav song FILE.CMF SECONDS [FADE_AT]\n"
                     "       songwav OUT.wav sweep up|down\n";
        return 2;
    }
    if (!WriteWav(args[0], RenderSeconds(seconds))) {
        std::cerr << "cannot write " << args[0] << "\n";
        return 1;
    }
    return 0;
}
