#include "platform/audio/song_renderer.h"

#include <adplug/fprovide.h>
#include <adplug/nemuopl.h>
extern "C" {
#include <adplug/nukedopl.h>
}
#include <binstr.h>

#include <algorithm>
#include <array>
#include <cmath>

// cmf.h has no include guard: this is the only place that includes it.
#include <adplug/cmf.h>

#include "platform/audio/audio.h"

namespace Machine::Audio {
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

}  // namespace

SongRenderer::SongRenderer() = default;
SongRenderer::~SongRenderer() = default;

std::string SongRenderer::Open(const std::vector<uint8_t>& bytes) {
    player_.reset();
    if (!chip_) chip_ = std::make_unique<CNemuopl>(static_cast<int>(kSampleRateHz));
    bytes_ = bytes;
    auto player = std::make_unique<CcmfPlayer>(chip_.get());
    if (!player->load("song.cmf", MemoryProvider(bytes_))) return "the CMF player refused it";
    player_ = std::move(player);
    Rewind();
    return {};
}

void SongRenderer::Rewind() {
    if (!player_) return;
    player_->rewind(0);
    ended_ = false;
    endFrame_ = 0;
    frames_ = 0;
    const float refresh = player_->getrefresh();
    framesToStep_ = refresh > 0.0f ? kSampleRateHz / static_cast<double>(refresh) : 1.0;
}

size_t SongRenderer::Bytes() const {
    // The player keeps its own copy of the song beside ours.
    return sizeof(*this) + sizeof(CNemuopl) + sizeof(opl3_chip) + sizeof(CcmfPlayer) +
           2 * bytes_.capacity();
}

void SongRenderer::Finish() {
    if (ended_) return;
    ended_ = true;
    endFrame_ = frames_;
}

void SongRenderer::Step(int& updates) {
    const bool more = player_->update();
    ++updates;
    if (!more && !repeat_) Finish();
    const float refresh = player_->getrefresh();
    framesToStep_ += refresh > 0.0f ? kSampleRateHz / static_cast<double>(refresh) : 1.0;
}

void SongRenderer::RenderChip(int32_t* out, uint32_t frames) {
    std::array<int16_t, 2 * kChunkFrames> stereo{};
    chip_->update(stereo.data(), static_cast<int>(frames));
    for (uint32_t i = 0; i < frames; ++i) {
        out[i] = int32_t{stereo[2 * i]} + stereo[2 * i + 1];
    }
}

void SongRenderer::Render(int32_t* out, uint32_t count) {
    if (!player_) {
        std::fill(out, out + count, 0);
        frames_ += count;
        return;
    }
    int updates = 0;
    while (count > 0) {
        if (!ended_ && framesToStep_ <= 0.0) {
            if (updates < kMaxUpdatesPerRender) {
                Step(updates);
                continue;
            }
            framesToStep_ = count;
        }
        uint32_t frames = std::min(count, kChunkFrames);
        if (!ended_) {
            const double due = std::ceil(framesToStep_);
            frames = std::min(frames, static_cast<uint32_t>(std::max(1.0, due)));
        }
        RenderChip(out, frames);
        framesToStep_ -= frames;
        frames_ += frames;
        out += frames;
        count -= frames;
    }
}

}  // namespace Machine::Audio
