#include "platform/audio/song_recording.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "platform/audio/audio.h"
#include "platform/audio/sample_codec.h"

namespace Machine::Audio {
namespace {

constexpr uint32_t kChunkFrames = 512;
// The chip never falls quite silent: what its operators leave at the lowest
// level sums to a few units. A tail has died away once this many frames in a
// row stay within kQuietLevel; it then slopes down over kSlopeFrames
// (10 ms) where it fell that low, as it does where it is cut at its longest.
constexpr uint64_t kQuietFrames = 2048;
constexpr int32_t kQuietLevel = 24;
constexpr uint64_t kSlopeFrames = kSampleRateHz / 100;
using SongRecordings::kMaxTailFrames;
// Room kept for the tail: at most 19 bits a frame.
constexpr size_t kTailReserveBytes = kMaxTailFrames * 19 / 8;

}  // namespace

SongRecording::SongRecording(std::vector<uint8_t> song, std::unique_ptr<SongRenderer> renderer,
                             uint64_t maxPassFrames, size_t budget)
    : song_(std::move(song)),
      renderer_(std::move(renderer)),
      maxPassFrames_(maxPassFrames),
      budget_(budget) {
    staging_.reserve(kBlockFrames);
}

void SongRecording::RenderUntil(uint64_t frames) {
    while (renderer_ && frames_ < frames) {
        RenderChunk(static_cast<uint32_t>(std::min<uint64_t>(kChunkFrames, frames - frames_)));
    }
}

void SongRecording::RenderMore(uint64_t frames) {
    if (!overflowed_) RenderUntil(frames_ + frames);
}

void SongRecording::Overflow() {
    overflowed_ = true;
    renderer_->SetRepeat(repeat_);
}

void SongRecording::SetRepeat(bool repeat) {
    repeat_ = repeat;
    if (overflowed_ && renderer_) renderer_->SetRepeat(repeat);
}

void SongRecording::Forget(uint64_t before) {
    if (!overflowed_) return;
    for (; forgotten_ < std::min<uint64_t>(before / kBlockFrames, blocks_.size()); ++forgotten_) {
        blocks_[forgotten_] = std::vector<uint8_t>();  // frees, unlike clear()
    }
}

void SongRecording::RenderChunk(uint32_t count) {
    if (!passKnown_ && renderer_->Frames() >= maxPassFrames_) renderer_->Finish();
    std::array<int32_t, kChunkFrames> chunk{};
    renderer_->Render(chunk.data(), count);
    const uint64_t first = frames_;
    Append(chunk.data(), count);
    if (!passKnown_ && !overflowed_ && Bytes() + kTailReserveBytes > budget_) Overflow();
    if (!passKnown_ && renderer_->Ended()) {
        passKnown_ = true;
        passFrames_ = renderer_->EndFrame();
        soundedUntil_ = passFrames_;
    }
    if (!passKnown_) return;
    for (uint32_t i = 0; i < count; ++i) {
        if (std::abs(chunk[i]) > kQuietLevel && first + i >= passFrames_) {
            soundedUntil_ = first + i + 1;
        }
    }
    if (frames_ - soundedUntil_ >= kQuietFrames) {
        Close(soundedUntil_ - passFrames_ + kSlopeFrames);
    } else if (frames_ - passFrames_ >= kMaxTailFrames) {
        Close(kMaxTailFrames);
    }
}

void SongRecording::Close(uint64_t tailFrames) {
    tailFrames_ = tailFrames;
    renderer_.reset();
    if (!staging_.empty()) {
        blocks_.emplace_back();
        SampleCodec::Encode(staging_, blocks_.back());
        blocks_.back().shrink_to_fit();
    }
    staging_.clear();
    staging_.shrink_to_fit();
}

void SongRecording::Append(const int32_t* frames, uint32_t count) {
    while (count > 0) {
        const uint32_t room = kBlockFrames - static_cast<uint32_t>(staging_.size());
        const uint32_t now = std::min(room, count);
        staging_.insert(staging_.end(), frames, frames + now);
        frames += now;
        count -= now;
        frames_ += now;
        if (staging_.size() == kBlockFrames) {
            blocks_.emplace_back();
            SampleCodec::Encode(staging_, blocks_.back());
            blocks_.back().shrink_to_fit();
            staging_.clear();
        }
    }
}

const int32_t* SongRecording::BlockFrames(uint64_t block, Cursor& cursor) const {
    if (block >= blocks_.size()) return staging_.data();
    if (cursor.block != static_cast<int64_t>(block)) {
        // size_t is 32 bits in the browser build; both fit, being below
        // blocks_.size() and kBlockFrames.
        const auto frames =
            static_cast<size_t>(std::min<uint64_t>(kBlockFrames, frames_ - block * kBlockFrames));
        SampleCodec::Decode(blocks_[static_cast<size_t>(block)],
                            std::span(cursor.frames.data(), frames));
        cursor.block = static_cast<int64_t>(block);
    }
    return cursor.frames.data();
}

void SongRecording::Read(uint64_t from, uint32_t count, int32_t* out, Cursor& cursor) const {
    const uint64_t recorded = from < frames_ ? std::min<uint64_t>(count, frames_ - from) : 0;
    std::fill(out + recorded, out + count, 0);
    for (uint64_t done = 0; done < recorded;) {
        const uint64_t at = from + done;
        const uint64_t within = at % kBlockFrames;
        const uint64_t now = std::min<uint64_t>(recorded - done, kBlockFrames - within);
        std::copy_n(BlockFrames(at / kBlockFrames, cursor) + within, now, out + done);
        done += now;
    }
}

void SongRecording::ReadPass(uint64_t from, uint32_t count, int32_t* out, Cursor& cursor) {
    RenderUntil(from + count);
    Read(from, count, out, cursor);
}

void SongRecording::ReadTail(uint64_t from, uint32_t count, int32_t* out, Cursor& cursor) {
    if (Complete() && from >= tailFrames_) {
        std::fill(out, out + count, 0);
        return;
    }
    // Far enough for the end of the tail to be known wherever it falls in
    // these frames.
    RenderUntil(passFrames_ + from + count + kQuietFrames);
    Read(passFrames_ + from, count, out, cursor);
    // Until the recording is complete, these frames all lie before the end.
    if (!Complete()) return;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t t = from + i;
        if (t >= tailFrames_) {
            out[i] = 0;
        } else if (t + kSlopeFrames > tailFrames_) {
            const float share = static_cast<float>(tailFrames_ - t) / kSlopeFrames;
            out[i] = static_cast<int32_t>(static_cast<float>(out[i]) * share);
        }
    }
}

size_t SongRecording::Bytes() const {
    size_t bytes = sizeof(*this) + song_.capacity() + staging_.capacity() * sizeof(int32_t) +
                   blocks_.capacity() * sizeof(std::vector<uint8_t>);
    for (const auto& block : blocks_) bytes += block.capacity();
    if (renderer_) bytes += renderer_->Bytes();
    return bytes;
}

namespace SongRecordings {
namespace {

std::vector<std::shared_ptr<SongRecording>> recordings;  // the most recent first
size_t budget = kBudgetBytes;

}  // namespace

std::shared_ptr<SongRecording> Find(const Cmf::CheckedSong& song, std::string& why) {
    why.clear();
    const auto kept =
        std::find_if(recordings.begin(), recordings.end(),
                     [&](const auto& recording) { return recording->Song() == song.Bytes(); });
    if (kept != recordings.end()) {
        std::rotate(recordings.begin(), kept, kept + 1);
        return recordings.front();
    }
    const Cmf::SongFacts& facts = song.Facts();
    const uint64_t passFrames =
        facts.LoopTicks * kSampleRateHz / std::max<uint32_t>(facts.TicksPerSecond, 1);
    if (passFrames > uint64_t{kMaxPassSeconds} * kSampleRateHz) return nullptr;
    auto renderer = std::make_unique<SongRenderer>();
    if (why = renderer->Open(song.Bytes()); !why.empty()) return nullptr;
    recordings.insert(recordings.begin(),
                      std::make_shared<SongRecording>(song.Bytes(), std::move(renderer),
                                                      passFrames + kSampleRateHz, budget));
    return recordings.front();
}

void Trim(const SongRecording* keep) {
    size_t total = Bytes();
    for (size_t i = recordings.size(); i-- > 0 && total > budget;) {
        if (recordings[i].get() == keep) continue;
        total -= recordings[i]->Bytes();
        recordings.erase(recordings.begin() + static_cast<ptrdiff_t>(i));
    }
}

size_t Bytes() {
    size_t total = 0;
    for (const auto& recording : recordings) total += recording->Bytes();
    return total;
}

void Clear() {
    recordings.clear();
}

void SetBudget(size_t bytes) {
    budget = bytes;
}

size_t Budget() {
    return budget;
}

}  // namespace SongRecordings

}  // namespace Machine::Audio
