#include "platform/sdl/audio_output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/audio/audio.h"
#include "platform/sdl/environment.h"
#include "platform/sdl/web.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace Machine::Sdl {
namespace {

// Small buffers keep a speaker tone close to the moment the program set it.
// A page's buffers are filled on its one thread, each a wake of the browser:
// there fewer, longer ones (46 ms), as long as the device's own (web.js), so
// that they come evenly: several to one device buffer come in a burst, which
// the stream would take for drift and follow.
constexpr uint16_t kBufferFrames = Web::kInBrowser ? 2048 : 512;
// Through a sound server every wake of the audio thread costs (2.3 % of a
// core at 512 frames, 0.7 % at 4096, docs/performance.md): while a song
// plays the desktop's device takes long buffers; a speaker sweep then sounds
// that much later behind the picture, each step still at its own sample.
constexpr uint16_t kSongBufferFrames = Web::kInBrowser ? kBufferFrames : 4096;
// The sound stops after this long without any, and starts again within a
// service pass (4 ms, a page's 16 ms) of the next, inside the stream's
// latency, so nothing of it is lost.
constexpr uint64_t kRestAfterUs = 1000000;
// Beyond one buffer: room for the device to drift by kToleranceUs and for the
// callback to come that much late before a change misses its own sample.
// Measured with tools/songc/audiolatency (docs/music-driver.md).
constexpr uint32_t kMarginUs = 12000;
constexpr uint32_t kToleranceUs = kMarginUs / 2;
// A page's stream is fed at the program's service passes (18 a second while
// it waits, one a frame in a fade): whenever it holds less than kAheadFrames,
// one block brings it back there, at least kLeastBlockFrames long, so that a
// fade's passes do not each schedule one. The lead covers a pass (55 ms), the
// steps in which the browser's audio thread moves on (46 ms in Chromium) and
// a late pass (27 ms).
constexpr int64_t kAheadFrames = 5632;
constexpr int64_t kLeastBlockFrames = 1024;
// A block is rendered at most this far ahead of where it plays.
constexpr auto kMostAheadFrames = static_cast<uint32_t>(kAheadFrames + kLeastBlockFrames);
// What the page learns of the context's progress comes smoothed (web.js):
// the stream follows it only beyond this.
constexpr uint32_t kBlocksToleranceUs = 20000;

// Whether the system's own drivers could find anything to play on: a sound
// server or a sound card. Asking them when there is neither only fills the
// terminal with their complaints.
bool SoundWorthTrying() {
#if defined(__linux__)
    namespace fs = std::filesystem;
    std::error_code error;
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    const bool server = EnvironmentSet("PULSE_SERVER") ||
                        (runtime && (fs::exists(fs::path(runtime) / "pulse" / "native", error) ||
                                     fs::exists(fs::path(runtime) / "pipewire-0", error)));
    return server || fs::exists("/dev/snd", error) || EnvironmentSet("SDL_AUDIODRIVER");
#else
    return true;
#endif
}

// The output a page's stream feeds from.
AudioOutput* fed = nullptr;

}  // namespace

#ifdef __EMSCRIPTEN__
// Called by the page after a frame it was asked to feed after (FeedSoon).
extern "C" EMSCRIPTEN_KEEPALIVE void zottel_web_feed() {
    if (fed) fed->Feed();
}
#endif

AudioOutput::~AudioOutput() {
    if (fed == this) fed = nullptr;
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystemOpen_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::Open(const Clock& clock) {
    clock_ = &clock;
    Web::PrepareAudio();
    if (Web::BlocksAvailable()) {
        blocks_ = available_ = true;
        bufferFrames_ = kMostAheadFrames;
        block_.resize(kMostAheadFrames);
        fed = this;
        return true;
    }
    if (SoundWorthTrying() && TryOpen()) return true;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (TryOpen()) return true;
    std::fputs("zottel: no sound device, playing silently\n", stderr);
    return false;
}

bool AudioOutput::TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    wanted_ = SDL_AudioSpec{};
    wanted_.freq = static_cast<int>(Audio::kSampleRateHz);
    wanted_.format = AUDIO_S16SYS;
    wanted_.channels = 1;
    wanted_.callback = &AudioOutput::Fill;
    wanted_.userdata = this;
    if (!OpenDevice(kBufferFrames)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    subsystemOpen_ = true;
    available_ = true;
    return true;
}

// Paused. No changes allowed: SDL converts to whatever the device wants, so
// the stream keeps its own rate and format.
bool AudioOutput::OpenDevice(uint16_t frames) {
    wanted_.samples = frames;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted_, &got, 0);
    if (device_ == 0) return false;
    bufferFrames_ = got.samples;
    return true;
}

void AudioOutput::Start() {
    if (blocks_) StartStream();
    if (!device_) return;
    StartStream();
    SDL_PauseAudioDevice(device_, 0);
}

void AudioOutput::StartStream() {
    uint64_t bufferUs = uint64_t{bufferFrames_} * 1000000 / Audio::kSampleRateHz;
    uint32_t toleranceUs = kToleranceUs;
    if (blocks_) {
        bufferUs += kBlocksToleranceUs;
        toleranceUs = kBlocksToleranceUs;
    }
    Audio::StartStream(clock_->NowUs(), kMarginUs + static_cast<uint32_t>(bufferUs), toleranceUs);
}

// One block, when the page holds less than kAheadFrames. It is synchronised
// as a device would be when it asks for a buffer, at the moment it starts to
// play: once the frames scheduled before it have played.
void AudioOutput::Feed() {
    if (!playing_) return;
    const int64_t queued = Web::BlocksQueuedFrames();
    if (queued < 0 || queued >= kAheadFrames) return;
    const auto frames = static_cast<uint32_t>(std::max(kAheadFrames - queued, kLeastBlockFrames));
    Audio::SyncStream(clock_->NowUs() +
                      static_cast<uint64_t>(queued) * 1000000 / Audio::kSampleRateHz);
    Audio::Render(block_.data(), frames);
    Web::BlocksPost(block_.data(), frames);
}

void AudioOutput::Pace(uint64_t nowUs, bool frameShown) {
    if (!available_) return;
    if (Audio::Silent()) {
        if (playing_ && nowUs - quietSinceUs_ >= kRestAfterUs) Rest();
    } else {
        quietSinceUs_ = nowUs;
        const bool song = !Web::kInBrowser && Audio::SongAhead();
        if (!playing_ || (song && bufferFrames_ != kSongBufferFrames))
            Play(song ? kSongBufferFrames : kBufferFrames);
    }
    if (!blocks_ || !playing_) return;
    if (frameShown)
        Web::FeedSoon();
    else
        Feed();
}

// A paused SDL device still wakes its thread for every buffer (it plays
// silence), so the desktop's is closed at rest.
void AudioOutput::Rest() {
    playing_ = false;
    if constexpr (Web::kInBrowser) {
        Web::SoundWanted(false);
    } else {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

// From rest, the stream first passes over the silence the device missed, so
// the change that woke it keeps its own sample; the stream's latency then
// follows the new buffers. A running device is replaced at once: what it
// still held is lost (the start of a song, at most one short buffer).
void AudioOutput::Play(uint16_t frames) {
    if constexpr (Web::kInBrowser) {
        playing_ = true;
        Web::SoundWanted(true);
        return;
    }
    if (device_)
        SDL_CloseAudioDevice(device_);
    else
        Audio::SyncStream(clock_->NowUs());
    device_ = 0;
    playing_ = OpenDevice(frames);
    if (!playing_) {
        // Nobody renders now: the stream folds its changes in by itself.
        std::fputs("zottel: the sound device is gone, playing silently\n", stderr);
        available_ = false;
        return;
    }
    StartStream();
    SDL_PauseAudioDevice(device_, 0);
}

void AudioOutput::Fill(void* self, uint8_t* stream, int bytes) {
    auto* output = static_cast<AudioOutput*>(self);
    Audio::SyncStream(output->clock_->NowUs());
    const auto frames = static_cast<uint32_t>(static_cast<size_t>(bytes) / sizeof(int16_t));
    Audio::Render(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace Machine::Sdl
