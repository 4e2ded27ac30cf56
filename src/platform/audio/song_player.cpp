#include "platform/audio/song_player.h"

#include <adplug/fprovide.h>
#include <adplug/nemuopl.h>
#include <binstr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

// cmf.h has no include guard: this is the only place that includes it.
#include <adplug/cmf.h>

#include "platform/audio/audio.h"
#include "platform/audio/cmf_validate.h"

namespace Machine::Audio::SongPlayer {
namespace {

// Each update() plays one step of the song; more than this many in one
// Render means the song asks for more steps than there are samples to place
// them on, and the rest of the buffer goes on without them.
constexpr int kMaxUpdatesPerRender = 4096;
constexpr uint32_t kChunkFrames = 512;

// Hands the player a song that is already in memory.
class MemoryProvider : public CFileProvider {
public:
    explicit MemoryProvider(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    binistream* open(std::string) const override {
        auto* stream = new binisstream(bytes_.data(), bytes_.size());
        stream->setFlag(binio::BigEndian, false);
        stream->setFlag(binio::FloatIEEE);
        return stream;
    }
    void close(binistream* stream) const override { delete stream; }

private:
    std::vector<uint8_t>& bytes_;
};

struct State {
    std::unique_ptr<CNemuopl> chip;
    std::unique_ptr<CcmfPlayer> player;
    bool repeat = false;
    bool playing = false;   // update() is being called
    bool sounding = false;  // the chip is rendered
    double framesToStep = 0.0;
    float gain = 0.0f;
    float gainStep = 0.0f;  // per frame; negative while fading or stopping
};

State state;

void Silence() {
    state.playing = false;
    state.sounding = false;
    state.gainStep = 0.0f;
    if (state.chip) state.chip->init();
}

void SlopeDown(uint32_t ms) {
    if (!state.sounding) return;
    state.gainStep = -1000.0f / (static_cast<float>(ms) * kSampleRateHz);
}

void Step(int& updates) {
    const bool more = state.player->update();
    ++updates;
    if (!more && !state.repeat) state.playing = false;
    const float refresh = state.player->getrefresh();
    state.framesToStep += refresh > 0.0f ? kSampleRateHz / static_cast<double>(refresh) : 1.0;
}

// Renders frames of the chip and adds them to mix with the current gain.
void RenderChip(float* mix, uint32_t frames) {
    std::array<int16_t, 2 * kChunkFrames> stereo{};
    state.chip->update(stereo.data(), static_cast<int>(frames));
    for (uint32_t i = 0; i < frames; ++i) {
        const float mono =
            (static_cast<float>(stereo[2 * i]) + static_cast<float>(stereo[2 * i + 1])) * 0.5f;
        mix[i] += mono * kLevel * state.gain;
        state.gain = std::clamp(state.gain + state.gainStep, 0.0f, 1.0f);
    }
    if (state.gain == 0.0f && state.gainStep < 0.0f) Silence();
}

}  // namespace

void Reset() {
    state.player.reset();
    state.chip.reset();
    state = State{};
}

std::string Load(const std::vector<uint8_t>& bytes) {
    Unload();
    if (std::string why = Cmf::Validate(bytes); !why.empty()) return why;
    if (!state.chip) state.chip = std::make_unique<CNemuopl>(static_cast<int>(kSampleRateHz));
    std::vector<uint8_t> copy = bytes;
    auto player = std::make_unique<CcmfPlayer>(state.chip.get());
    if (!player->load("song.cmf", MemoryProvider(copy))) return "the CMF player refused it";
    state.player = std::move(player);
    return {};
}

void Unload() {
    Silence();
    state.player.reset();
}

bool Loaded() {
    return state.player != nullptr;
}

void Start() {
    if (!state.player) return;
    state.player->rewind(0);
    state.playing = true;
    state.sounding = true;
    state.gain = 1.0f;
    state.gainStep = 0.0f;
    const float refresh = state.player->getrefresh();
    state.framesToStep = refresh > 0.0f ? kSampleRateHz / static_cast<double>(refresh) : 1.0;
}

void FullVolume() {
    if (!state.sounding) return;
    state.gain = 1.0f;
    state.gainStep = 0.0f;
}

void FadeOut() {
    SlopeDown(kFadeMs);
}
void Stop() {
    SlopeDown(kStopMs);
}
void SetRepeat(bool repeat) {
    state.repeat = repeat;
}
bool Playing() {
    return state.playing;
}

void Render(float* mix, uint32_t frameCount) {
    int updates = 0;
    while (frameCount > 0 && state.sounding) {
        if (state.playing && state.framesToStep <= 0.0) {
            if (updates < kMaxUpdatesPerRender) {
                Step(updates);
                continue;
            }
            state.framesToStep = frameCount;
        }
        uint32_t frames = std::min(frameCount, kChunkFrames);
        if (state.playing) {
            const double due = std::ceil(state.framesToStep);
            frames = std::min(frames, static_cast<uint32_t>(std::max(1.0, due)));
        }
        RenderChip(mix, frames);
        state.framesToStep -= frames;
        mix += frames;
        frameCount -= frames;
    }
}

}  // namespace Machine::Audio::SongPlayer
