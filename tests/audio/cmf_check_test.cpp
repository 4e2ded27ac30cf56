// The CMF check in front of the player: the small song accepted, every kind
// of damage refused with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/audio_fixture.h"
#include "support/archive_builder.h"

namespace {

using namespace AudioTesting;

// The small song holds one instrument and a single note, so each fact has one right value. 49
// ticks at 96 a second make a pass of about 0.51 s.
TEST(CmfCheck, AcceptsTheSmallSongAndReportsItsFacts) {
    Cmf::SongFacts facts;
    EXPECT_EQ(Cmf::Validate(SmallSong(), &facts), "");
    EXPECT_EQ(facts.TicksPerSecond, 96);
    EXPECT_EQ(facts.InstrumentCount, 1);
    EXPECT_EQ(facts.LoopTicks, 49u);
    EXPECT_EQ(facts.NoteOns, 1u);
}

TEST(CmfCheck, RefusesTheSongCutShortAnywhere) {
    const std::vector<uint8_t> song = SmallSong();
    // The last byte (the end event's length) is never read and may go.
    for (size_t size = 0; size + 1 < song.size(); ++size) {
        // The longest cut lacks two bytes, as size stops at song.size() - 2. Writing the bound as
        // size + 1 also keeps an empty song from wrapping below zero.
        const std::vector<uint8_t> cut(song.begin(), song.begin() + static_cast<ptrdiff_t>(size));
        EXPECT_NE(Cmf::Validate(cut), "") << "cut to " << size << " bytes";
    }
}

// One overwrite of the small song, with the refusal it must bring.
struct Damage {
    const char* name;
    // Counted from the start of the file, header included.
    size_t at;
    std::vector<uint8_t> bytes;  // written over the song at `at`
    const char* reason;          // part of the refusal
};

// A failing case prints as its name.
void PrintTo(const Damage& c, std::ostream* out) {
    *out << c.name;
}

class CmfDamageTest : public ::testing::TestWithParam<Damage> {};

// Each case damages a fresh copy, so no damage carries over into the next.
TEST_P(CmfDamageTest, IsRefusedWithItsReason) {
    const Damage& damage = GetParam();
    std::vector<uint8_t> song = SmallSong();
    // Damage may run past the song's end: BytesAfterTheEnd starts behind the end event, so the
    // copy below needs the room.
    if (song.size() < damage.at + damage.bytes.size()) song.resize(damage.at + damage.bytes.size());
    std::copy(damage.bytes.begin(), damage.bytes.end(),
              song.begin() + static_cast<ptrdiff_t>(damage.at));
    // An accepted song gives an empty text, in which no reason can be found, so one search proves
    // both the refusal and its cause.
    const std::string why = Cmf::Validate(song);
    EXPECT_NE(why.find(damage.reason), std::string::npos) << why;
    // Nothing else makes what the player takes: a refused song cannot reach it.
    std::string refusal;
    EXPECT_EQ(Cmf::CheckedSong::Check(song, refusal), nullptr);
    EXPECT_EQ(refusal, why);
}

// Header words are stored low byte first: {0x00, 0x10} puts the music at 0x1000. Several cases sit
// just past a limit: program 1 with one instrument, as programs count from 0, or note 108.
// NoteBeforeProgram moves the program change to channel 1, leaving the note on channel 0 without
// one.
const Damage kDamages[] = {
    {"Signature", 0, {'C', 'T', 'M', 'G'}, "CTMF"},
    {"Version", 4, {0x02, 0x01}, "version"},
    {"NoTicksPerSecond", 0x0C, {0, 0}, "ticks per second is 0"},
    {"NoInstruments", 0x24, {0, 0}, "no instruments"},
    {"TooManyInstruments", 0x24, {2, 0}, "instrument block beyond"},
    {"InstrumentsInHeader", 0x06, {0x10, 0}, "instrument block inside the header"},
    {"MusicBeyondEnd", 0x08, {0x00, 0x10}, "music block beyond"},
    {"TagInsideHeader", 0x0E, {0x10, 0x00}, "tag inside the header"},
    {"ProgramBeyondCount", kTrackAt + 2, {1}, "program beyond the instrument count"},
    {"NoteBeforeProgram", kTrackAt + 1, {0xC1}, "note before its channel's program"},
    {"NoteTooHigh", kTrackAt + 5, {108}, "note above 107"},
    {"NoteOffEvent", kTrackAt + 8, {0x80}, "note-off event 8n"},
    {"OtherMetaEvent", kTrackAt + 13, {0x01}, "other than FF 2F"},
    {"SysEx", kTrackAt + 12, {0xF0}, "other than FF 2F"},
    {"AllDelaysZero",
     kTrackAt,
     {0, 0xC0, 0, 0, 0x90, 60, 100, 0, 0x90, 60, 0, 0, 0xFF, 0x2F, 0},
     "every delay of the track is 0"},
    {"DelayTooLong", kTrackAt + 7, {0x81, 0x81, 0x81, 0x81, 0x01}, "delay longer than 4 bytes"},
    {"DataWithoutStatus", kTrackAt + 1, {0x10}, "data byte without a status"},
    {"OtherController", kTrackAt + 4, {0xB0, 0x07, 0x7F}, "controller other than rhythm"},
    {"PitchBend", kTrackAt + 4, {0xE0, 0x00, 0x40}, "not handle safely"},
    {"DataByteTooHigh", kTrackAt + 6, {0x80}, "note without its two data bytes"},
    {"BytesAfterTheEnd", kTrackAt + 15, {0x90, 60, 100}, "bytes after the end"},
    {"NoEnd", kTrackAt + 12, {0x90, 62, 0}, "without FF 2F"},
};

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Damages, CmfDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& test) { return test.param.name; });

}  // namespace
