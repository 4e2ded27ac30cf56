// The gate in front of the CMF player: a song reaches the player only when
// this check has accepted every byte it will read. The player trusts its
// input (it reads past its tables, loops forever on a track without a delay,
// and derails on events it does not skip properly), so the rules here are
// strict: a header whose offsets lie inside the file, a complete instrument
// block, and one track made only of the events our songs use, each with its
// data inside the file. No platform dependencies: the song compiler runs it
// on everything it writes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Cmf {

constexpr size_t kHeaderBytes = 0x28;
constexpr size_t kInstrumentBytes = 16;
constexpr uint8_t kHighestNote = 107;
// Controller that switches the chip's rhythm mode on (value > 0) or off.
constexpr uint8_t kRhythmController = 0x67;

struct SongFacts {
    uint16_t TicksPerSecond = 0;
    uint16_t InstrumentCount = 0;
    uint64_t LoopTicks = 0;  // sum of the track's delays: one pass of the song
    uint32_t NoteOns = 0;    // note-ons with a non-zero velocity
};

// Empty when the player can be given these bytes; otherwise the reason, with
// the offset of the first offending byte where there is one. facts (when
// given) is filled for an accepted song.
std::string Validate(std::span<const uint8_t> bytes, SongFacts* facts = nullptr);

// A song Validate has accepted, with what it found. Only Check makes one, so
// whoever is handed a CheckedSong may play it without checking it again.
class CheckedSong {
public:
    // nullptr unless Validate accepts bytes; why then says why not.
    static std::shared_ptr<const CheckedSong> Check(std::vector<uint8_t> bytes, std::string& why);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    const SongFacts& Facts() const { return facts_; }

private:
    CheckedSong(std::vector<uint8_t> bytes, const SongFacts& facts)
        : bytes_(std::move(bytes)), facts_(facts) {}

    std::vector<uint8_t> bytes_;
    SongFacts facts_;
};

}  // namespace Cmf
