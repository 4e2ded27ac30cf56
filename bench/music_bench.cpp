// music_bench: what the songs cost the machine's sound stream, pulled as a
// sound device pulls it (512 frames at a time, each block when it is due).
// Uses only the stream's public calls, so the same source builds against an
// older tree for a side-by-side comparison (scripts/measure-cpu.sh).
//
//   music_bench SONG.CMF [PACED_SECONDS] [STEADY_AFTER_SECONDS]
//
// Prints one line: the CPU per second of audio over the song's first
// PACED_SECONDS (default 20) paced; over 10 s paced from STEADY_AFTER_SECONDS
// (default 100) on, the audio before that rendered in one go; the same less
// what 10 s of the stream without a song cost paced (waking up 86 times a
// second costs this machine about 2.5 ms/s by itself): the music's own cost;
// the one-go cost; and the most heap in use above the stream without a song.
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"

namespace Audio = Machine::Audio;

namespace {

constexpr uint32_t kBlock = 512;
size_t baseHeap = 0;
size_t peakHeap = 0;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void NoteHeap() {
    peakHeap = std::max(peakHeap, mallinfo2().uordblks);
}

void RenderBlock() {
    static std::vector<int16_t> block(kBlock);
    Audio::Render(block.data(), kBlock);
    NoteHeap();
}

// CPU milliseconds per second of audio over `seconds`, paced.
double Paced(double seconds) {
    const auto blocks = static_cast<uint64_t>(seconds * Audio::kSampleRateHz / kBlock);
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    const double start = CpuSeconds();
    for (uint64_t i = 0; i < blocks; ++i) {
        RenderBlock();
        due.tv_nsec += static_cast<long>(1e9 * kBlock / Audio::kSampleRateHz);
        if (due.tv_nsec >= 1000000000L) {
            due.tv_nsec -= 1000000000L;
            ++due.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
    }
    return (CpuSeconds() - start) * 1000.0 / seconds;
}

double InOneGo(double seconds) {
    const auto blocks = static_cast<uint64_t>(seconds * Audio::kSampleRateHz / kBlock);
    const double start = CpuSeconds();
    for (uint64_t i = 0; i < blocks; ++i) RenderBlock();
    return (CpuSeconds() - start) * 1000.0 / seconds;
}

void Play(const std::shared_ptr<const Cmf::CheckedSong>& song) {
    Audio::Reset(Machine::Options{});
    baseHeap = mallinfo2().uordblks;
    peakHeap = baseHeap;
    Audio::PostSongCommand(0, Audio::SongCommand::RepeatOn);
    Audio::PostSongCommand(0, Audio::SongCommand::Load, song);
    Audio::PostSongCommand(0, Audio::SongCommand::Start);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: music_bench SONG.CMF [PACED_SECONDS] [STEADY_AFTER]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string why;
    const auto song = Cmf::CheckedSong::Check(
        {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, why);
    if (!song) {
        std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
        return 1;
    }
    const double firstSeconds = argc > 2 ? std::stod(argv[2]) : 20.0;
    const double steadyAfter = argc > 3 ? std::stod(argv[3]) : 100.0;

    Audio::Reset(Machine::Options{});
    const double alone = Paced(10.0);
    Play(song);
    const double first = Paced(firstSeconds);
    Play(song);
    const double oneGo = InOneGo(steadyAfter);
    const double steady = Paced(10.0);
    const std::string name = argv[1];
    std::printf(
        "%-12s paced: first %.0f s %6.2f ms/s, later %6.2f ms/s, music's own %6.2f ms/s"
        " | in one go %6.2f ms/s | heap peak %5.2f MB\n",
        name.substr(name.find_last_of('/') + 1).c_str(), firstSeconds, first, steady,
        steady - alone, oneGo, static_cast<double>(peakHeap - baseHeap) / 1e6);
    return 0;
}
