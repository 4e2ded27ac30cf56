/*
 * Decides whether the bytes of a song may go to the player, and says why not as text; an empty
 * string means accepted at every level. The header is checked first, because the walk through the
 * track starts at an offset that must already be known to lie inside the file. The walk then
 * alternates delay and event until the end event, keeping its place, the running status and the
 * channels that have a program. What it counts on the way reaches the caller only when the whole
 * song has passed.
 */
#include "platform/audio/cmf_validate.h"

#include <array>
#include <cstdio>
#include <optional>

#include "base/bytes.h"

namespace Cmf {
namespace {

constexpr size_t kHeaderBytesV10 = 0x25;  // version 1.0: a one-byte instrument count

// Does no bounds check: both bytes must exist. ReadHeader compares the size first, and CheckTag is
// given only fields inside the header.
uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
    return LittleEndian::Get16(&bytes[at]);
}

// Offsets count from the start of the file, so 37 gives "byte 0x25: " before the reason.
std::string At(size_t offset, const std::string& what) {
    std::array<char, 16> hex{};
    std::snprintf(hex.data(), hex.size(), "0x%zX", offset);
    return "byte " + std::string(hex.data()) + ": " + what;
}

struct Header {
    size_t Size = 0;
    uint16_t InstrumentOffset = 0;
    uint16_t MusicOffset = 0;
    uint16_t TicksPerSecond = 0;
    uint16_t InstrumentCount = 0;
};

// field is where the tag's offset is stored, and errors about the tag name that place. An offset
// of 0 means no tag. The terminating zero may lie anywhere up to the end of the file, even past
// the start of the instrument block.
std::string CheckTag(std::span<const uint8_t> bytes, const Header& header, size_t field) {
    const uint16_t offset = Word(bytes, field);
    // The player reads a tag only when it lies before the instrument block.
    if (offset == 0 || offset >= header.InstrumentOffset) return {};
    if (offset < header.Size) return At(field, "tag inside the header");
    for (size_t i = offset; i < bytes.size(); ++i) {
        if (bytes[i] == 0) return {};
    }
    return At(field, "tag without its terminating zero");
}

// Fills header as it goes, so after a refusal it may be half filled and must not be used. The
// order matters: each read depends on a size test above it.
std::string ReadHeader(std::span<const uint8_t> bytes, Header& header) {
    if (bytes.size() < 6 || bytes[0] != 'C' || bytes[1] != 'T' || bytes[2] != 'M' ||
        bytes[3] != 'F') {
        return "not a CMF file (no \"CTMF\")";
    }
    const uint16_t version = Word(bytes, 4);
    if (version != 0x0101 && version != 0x0100) return "version not 1.0 or 1.1";
    // The size must be settled before the count at 0x24 is read: version 1.0 ends with that one
    // byte (37 bytes in all), while 1.1 holds a word there and runs to 40.
    header.Size = version == 0x0101 ? kHeaderBytes : kHeaderBytesV10;
    if (bytes.size() < header.Size) return "header cut short";
    header.InstrumentOffset = Word(bytes, 0x06);
    header.MusicOffset = Word(bytes, 0x08);
    header.TicksPerSecond = Word(bytes, 0x0C);
    header.InstrumentCount = version == 0x0101 ? Word(bytes, 0x24) : bytes[0x24];
    if (header.TicksPerSecond == 0) return "ticks per second is 0";
    if (header.InstrumentCount == 0) return "no instruments";
    if (header.InstrumentOffset < header.Size) return "instrument block inside the header";
    // Computed in size_t, since 16 bits would wrap. With the block at 40 and 2 instruments, the
    // file needs at least 40 + 32 = 72 bytes.
    if (header.InstrumentOffset + size_t{header.InstrumentCount} * kInstrumentBytes >
        bytes.size()) {
        return "instrument block beyond the end of the file";
    }
    if (header.MusicOffset < header.Size) return "music block inside the header";
    // Equality is refused too, so the track has at least one byte to read.
    if (header.MusicOffset >= bytes.size()) return "music block beyond the end of the file";
    for (size_t field : {0x0E, 0x10, 0x12}) {
        if (std::string why = CheckTag(bytes, header, field); !why.empty()) return why;
    }
    return {};
}

// Walks the track the way the player does and refuses whatever would make it
// misbehave.
class TrackCheck {
public:
    TrackCheck(std::span<const uint8_t> bytes, const Header& header)
        : bytes_(bytes), position_(header.MusicOffset), instruments_(header.InstrumentCount) {}

    // A delay must precede every event, the end event included. start is kept so that a bad event
    // is reported at its first byte, not at the byte where reading stopped.
    std::string Run(SongFacts& facts) {
        while (true) {
            if (std::string why = Delay(facts); !why.empty()) return why;
            if (position_ >= bytes_.size()) return At(position_, "track ends without FF 2F");
            const size_t start = position_;
            // Only whether ended holds a value counts here; it stays empty until End sets it.
            std::optional<bool> ended;
            std::string why = Event(facts, ended);
            if (!why.empty()) return At(start, why);
            if (ended) break;
            if (position_ >= bytes_.size()) return At(position_, "track ends without FF 2F");
        }
        // The length byte of the end event is never read; allow it, nothing else.
        const size_t rest = bytes_.size() - position_;
        if (rest > 1 || (rest == 1 && bytes_[position_] != 0)) {
            return At(position_, "bytes after the end of the track");
        }
        // LoopTicks includes the delay before the end event, so a single non-zero delay there is
        // enough.
        if (facts.LoopTicks == 0) return "every delay of the track is 0";
        return {};
    }

private:
    // Seven bits per byte, highest first, with the top bit set on all but the last: 81 00 gives 1
    // << 7 | 0 = 128. Four bytes make at most 28 bits, so value cannot overflow.
    std::string Delay(SongFacts& facts) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (position_ >= bytes_.size()) return At(position_, "delay cut short");
            const uint8_t next = bytes_[position_++];
            value = value << 7 | (next & 0x7F);
            if ((next & 0x80) == 0) {
                facts.LoopTicks += value;
                return {};
            }
        }
        return At(position_ - 1, "delay longer than 4 bytes");
    }

    // Takes a byte only if it is below 0x80. A status byte stays where it is, so an event short of
    // data is refused and does not swallow the next one.
    std::optional<uint8_t> Data() {
        if (position_ >= bytes_.size() || bytes_[position_] >= 0x80) return std::nullopt;
        return bytes_[position_++];
    }

    // Run has made sure that a byte is there. After 90 3C 40 and a delay, 3E 40 is another note on
    // channel 0: its first byte is below 0x80, so position_ stays put and Data reads it as the
    // key.
    std::string Event(SongFacts& facts, std::optional<bool>& ended) {
        uint8_t status = bytes_[position_];
        if (status >= 0x80) {
            ++position_;
            // Statuses from F0 up cancel the running status. 0 can stand for none because a real
            // status is at least 0x80.
            running_ = status < 0xF0 ? status : 0;
        } else if (running_ == 0) {
            return "data byte without a status";
        } else {
            status = running_;
        }
        const uint8_t channel = status & 0x0F;
        switch (status & 0xF0) {
            case 0x90:
                return Note(channel, facts);
            case 0xC0:
                return Program(channel);
            case 0xB0:
                return Controller();
            case 0x80:
                return "note-off event 8n (write 9n k 0)";
            case 0xF0:
                return End(status, ended);
            default:
                return "event the player does not handle safely";
        }
    }

    // A velocity of 0 is not counted as a note-on, but the key limit and the need for a program
    // still apply to it.
    std::string Note(uint8_t channel, SongFacts& facts) {
        const auto key = Data();
        const auto velocity = Data();
        if (!key || !velocity) return "note without its two data bytes";
        if (*key > kHighestNote) return "note above 107";
        if (!programmed_[channel]) return "note before its channel's program";
        if (*velocity > 0) ++facts.NoteOns;
        return {};
    }

    std::string Program(uint8_t channel) {
        const auto program = Data();
        if (!program) return "program change without its data byte";
        // Programs count from 0: with 4 instruments, 0 to 3 pass and 4 is refused.
        if (*program >= instruments_) return "program beyond the instrument count";
        programmed_[channel] = true;
        return {};
    }

    std::string Controller() {
        const auto number = Data();
        const auto value = Data();
        if (!number || !value) return "controller without its two data bytes";
        if (*number != kRhythmController) return "controller other than rhythm mode";
        return {};
    }

    // position_ is already past the FF. Only the 2F is taken here; Run deals with the length byte
    // that may follow.
    std::string End(uint8_t status, std::optional<bool>& ended) {
        if (status != 0xFF || position_ >= bytes_.size() || bytes_[position_] != 0x2F) {
            return "system or meta event other than FF 2F";
        }
        ++position_;
        ended = true;
        return {};
    }

    std::span<const uint8_t> bytes_;
    size_t position_;
    uint16_t instruments_;
    uint8_t running_ = 0;
    std::array<bool, 16> programmed_{};
};

}  // namespace

// facts is written last, so a refused song leaves the caller's object as it was.
std::string Validate(std::span<const uint8_t> bytes, SongFacts* facts) {
    Header header;
    if (std::string why = ReadHeader(bytes, header); !why.empty()) return why;
    SongFacts found;
    found.TicksPerSecond = header.TicksPerSecond;
    found.InstrumentCount = header.InstrumentCount;
    if (std::string why = TrackCheck(bytes, header).Run(found); !why.empty()) {
        return "music block: " + why;
    }
    if (facts) *facts = found;
    return {};
}

// why is overwritten on success as well, with an empty string. The bytes are moved only after
// Validate has finished looking at them. The private constructor rules out make_shared, hence the
// plain new.
std::shared_ptr<const CheckedSong> CheckedSong::Check(std::vector<uint8_t> bytes,
                                                      std::string& why) {
    SongFacts facts;
    why = Validate(bytes, &facts);
    if (!why.empty()) return nullptr;
    return std::shared_ptr<const CheckedSong>(new CheckedSong(std::move(bytes), facts));
}

}  // namespace Cmf
