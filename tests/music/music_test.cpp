// The program's side of the music driver and the answer sweeps, on a started
// headless machine, checked through the trace.
#include "devices/music.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/screen.h"
#include "platform/audio/audio.h"
#include "support/machine_fixture.h"

namespace {

// Runs the music and answer sound functions on a headless machine and reads from its trace, clock
// and heap what they did. Loading a song asks function 20 for the number of its last buffer, takes
// that many 4096-byte buffers from the heap, lends them with function 16 and has function 0 load
// the file. Starting then uses functions 26 and 1, stopping uses 25 and 3, and freeing gives the
// buffers back. The driver has to be detected and the music switched on before any of this takes
// effect, which the fixture does for most song tests.
std::vector<uint8_t> BuiltSong(const std::string& name) {
    std::ifstream in(std::string(ZOTTEL_DATA_DIR) + "/" + name, std::ios::binary);
    // A file that cannot be opened yields an empty vector, which is why tests that rely on the
    // song's size first assert that it is not empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tick stamp of a trace line.
uint64_t TickOf(const std::string& line) {
    // The stamp takes up the first six characters. Only TraceLines is read this way, as the
    // entries from TraceEvents are matched from the event's own name on.
    return std::stoull(line.substr(0, 6));
}

class MusicTest : public MachineTest {
protected:
    void SetUp() override {
        ResetMusic();
        ResetScreen();
    }
    void TearDown() override {
        // The timer is unhooked before the base class takes its turn. This also runs after tests
        // that never hooked it, so UnhookTimer has to cope with that.
        UnhookTimer();
        ResetScreen();
        ResetMusic();
        MachineTest::TearDown();
    }
    void StartWithDriver() {
        Machine::Options options = TestOptions();
        options.NoMusicDriver = false;
        StartMachine(options);
        HookTimer();
    }
    void StartWithMusicOn() {
        StartWithDriver();
        DetectMusicDriver();
        ASSERT_TRUE(MusicDriverPresent);
        MusicOn = true;
        // Drops the calls that detection made, so that a test counts only those of its own steps.
        Machine::ClearTrace();
    }
};

TEST_F(MusicTest, WithMusicOffNothingReachesTheDriverTheHeapOrTheClock) {
    StartWithDriver();
    DetectMusicDriver();
    // The driver is present and the song exists, so the switched-off music is the only reason left
    // for nothing to happen.
    WriteDataFile("Zottel1.CMF", BuiltSong("Zottel1.CMF"));
    Machine::ClearTrace();
    const uint64_t before = Machine::NowUs();
    LoadSong("Zottel1.CMF");
    StartSong();
    StopSong();
    FreeSong();
    EXPECT_EQ(Machine::NowUs(), before);
    EXPECT_TRUE(TraceEvents("music").empty());
    EXPECT_TRUE(TraceEvents("alloc").empty());
    EXPECT_TRUE(TraceEvents("release").empty());
}

TEST_F(MusicTest, DetectionPreparesTheDriver) {
    StartWithDriver();
    DetectMusicDriver();
    EXPECT_TRUE(MusicDriverPresent);
    EXPECT_EQ(SongBufferSize, 4096);
    const std::vector<std::string> calls = TraceEvents("music");
    ASSERT_EQ(calls.size(), 3u);
    // A search with rfind from position 0 can match only at the start, so this tests for a prefix
    // and leaves the rest of the trace line open.
    EXPECT_EQ(calls[0].rfind("music 6 BX=0000", 0), 0u);
    EXPECT_EQ(calls[1].rfind("music 21", 0), 0u);
    EXPECT_EQ(calls[2].rfind("music 24 BX=0001", 0), 0u);
}

// The signature has 8 letters. Starting at 246 it fills offsets 246 to 253 and so ends with the
// 254th byte, which is still found; starting at 247 it ends one byte too late.
struct SignatureCase {
    const char* name;
    size_t at;  // where "FXDRIVER" starts in the entry
    bool found;
};

// A failing case prints as its name.
void PrintTo(const SignatureCase& c, std::ostream* out) {
    *out << c.name;
}

class SignatureTest : public MusicTest, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(SignatureTest, IsSearchedInTheFirst254Bytes) {
    StartWithDriver();
    // 400 bytes leave room for the furthest case, which ends at offset 307.
    std::vector<uint8_t> entry(400, 0x90);
    const std::string signature = "FXDRIVER";
    std::copy(signature.begin(), signature.end(),
              entry.begin() + static_cast<ptrdiff_t>(GetParam().at));
    // The entry has to be replaced after the machine starts and before detection reads it.
    Machine::Audio::SetDriverEntry(entry.data(), entry.size());
    DetectMusicDriver();
    EXPECT_EQ(MusicDriverPresent, GetParam().found);
    EXPECT_EQ(TraceEvents("music").empty(), !GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Places, SignatureTest,
                         ::testing::Values(SignatureCase{"AtTheStart", 0, true},
                                           SignatureCase{"EndingAtByte254", 246, true},
                                           SignatureCase{"EndingAtByte255", 247, false},
                                           SignatureCase{"Beyond", 300, false}),
                         [](const auto& test) { return test.param.name; });

TEST_F(MusicTest, WithoutTheDriverNothingIsFound) {
    StartMachine();  // the test options switch the driver off
    DetectMusicDriver();
    EXPECT_FALSE(MusicDriverPresent);
    EXPECT_TRUE(TraceEvents("music").empty());
}

TEST_F(MusicTest, ASongIsLoadedIntoBuffersFromTheHeapAndGivenBack) {
    const std::vector<uint8_t> song = BuiltSong("Zottel9.CMF");
    ASSERT_FALSE(song.empty());
    WriteDataFile("Zottel9.CMF", song);
    StartWithMusicOn();
    const uint32_t freeBefore = Machine::HeapFreeTotal();
    LoadSong("Zottel9.CMF");
    // Rounds up to whole buffers: 4096 bytes need one, 4097 need two. LastSongBuffer is an index
    // from 0 and so is one less than this count.
    const auto buffers = static_cast<int16_t>((song.size() + 4095) / 4096);
    EXPECT_EQ(LastSongBuffer, buffers - 1);
    EXPECT_EQ(TraceEvents("alloc 4096").size(), static_cast<size_t>(buffers));
    EXPECT_EQ(TraceEvents("music 16").size(), static_cast<size_t>(buffers));
    const std::vector<std::string> load = TraceEvents("music 0 ");
    ASSERT_EQ(load.size(), 1u);
    EXPECT_NE(load[0].find("Zottel9.CMF loaded"), std::string::npos) << load[0];
    StartSong();
    EXPECT_EQ(TraceEvents("music 26").size(), 1u);
    // The blank after the number keeps functions 16 and the like from being taken for function 1.
    EXPECT_NE(TraceEvents("music 1 ").at(0).find("start"), std::string::npos);
    StopSong();
    FreeSong();
    EXPECT_EQ(TraceEvents("release 4096").size(), static_cast<size_t>(buffers));
    EXPECT_EQ(Machine::HeapFreeTotal(), freeBefore);
}

TEST_F(MusicTest, StopSongPauses74TicksBetweenFadeAndStop) {
    WriteDataFile("Zottel1.CMF", BuiltSong("Zottel1.CMF"));
    StartWithMusicOn();
    LoadSong("Zottel1.CMF");
    StartSong();
    Machine::ClearTrace();
    StopSong();
    // Whole trace lines are needed here, because the pause is measured from their tick stamps.
    const std::vector<std::string> lines = Machine::TraceLines();
    std::vector<uint64_t> fade, stop;
    for (const std::string& line : lines) {
        if (line.find(" music 25 ") != std::string::npos) fade.push_back(TickOf(line));
        if (line.find(" music 3 ") != std::string::npos) stop.push_back(TickOf(line));
    }
    ASSERT_EQ(fade.size(), 1u);
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(stop[0] - fade[0], 74u);
    EXPECT_EQ(TickCount, 74);
}

TEST_F(MusicTest, AMissingSongAllocatesNothingAndStillReachesFunction0) {
    StartWithMusicOn();
    LoadSong("NOSUCH.CMF");
    // The BX=FFFF that function 20 returns is -1 as a signed 16-bit number, so there is no buffer
    // to allocate or lend, and later none to release.
    EXPECT_EQ(LastSongBuffer, -1);
    EXPECT_TRUE(TraceEvents("alloc").empty());
    const std::vector<std::string> calls = TraceEvents("music");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("-> BX=FFFF (file not found)"), std::string::npos) << calls[0];
    EXPECT_EQ(calls[1].rfind("music 0 ", 0), 0u);
    EXPECT_NE(calls[1].find("not loaded"), std::string::npos);
    StartSong();
    EXPECT_NE(TraceEvents("music 1 ").at(0).find("no song"), std::string::npos);
    FreeSong();
    EXPECT_TRUE(TraceEvents("release").empty());
}

TEST_F(MusicTest, ADamagedSongIsNotPlayed) {
    std::vector<uint8_t> song = BuiltSong("Zottel1.CMF");
    song[0x0C] = 0, song[0x0D] = 0;  // no ticks per second
    WriteDataFile("Zottel1.CMF", song);
    StartWithMusicOn();
    LoadSong("Zottel1.CMF");
    EXPECT_EQ(LastSongBuffer, -1);
    // Function 20 already turns the file down, so no buffers are counted and function 0 is the
    // second to refuse it.
    EXPECT_NE(TraceEvents("music 20").at(0).find("ticks per second is 0"), std::string::npos);
    EXPECT_NE(TraceEvents("music 0 ").at(0).find("not loaded"), std::string::npos);
}

// Function 0 checks the file again: one damaged after function 20 counted
// its buffers is not loaded, though every buffer was lent.
TEST_F(MusicTest, ASongDamagedAfterItsBuffersWereCountedIsNotLoaded) {
    std::vector<uint8_t> song = BuiltSong("Zottel1.CMF");
    ASSERT_FALSE(song.empty());
    WriteDataFile("Zottel1.CMF", song);
    StartWithMusicOn();
    std::string name = "Zottel1.CMF";
    // Calls the driver directly, because LoadSong leaves no gap between counting the buffers and
    // loading in which the file could be changed. The pointer is the song's name unless a buffer
    // is given, and the result is the BX that the driver leaves.
    auto call = [&name](uint16_t function, uint16_t bx = 0, void* pointer = nullptr) {
        Machine::Registers registers;
        registers.AX = function;
        registers.BX = bx;
        registers.Pointer = pointer ? pointer : name.data();
        Machine::MusicInterrupt(registers);
        return registers.BX;
    };
    const uint16_t last = call(20);
    // The index of the last buffer: 4096 bytes give 0, 4097 give 1.
    ASSERT_EQ(last, (song.size() - 1) / 4096);
    std::vector<std::vector<uint8_t>> buffers(last + 1u, std::vector<uint8_t>(4096));
    for (uint16_t i = 0; i <= last; ++i) call(16, i, buffers[i].data());
    song[0x0C] = 0, song[0x0D] = 0;  // no ticks per second
    WriteDataFile("Zottel1.CMF", song);
    call(0);
    EXPECT_NE(TraceEvents("music 0 ").at(0).find("not loaded (ticks per second is 0)"),
              std::string::npos);
    StartSong();
    EXPECT_NE(TraceEvents("music 1 ").at(0).find("no song"), std::string::npos);
}

TEST_F(MusicTest, ASongNeedingMoreThan64BuffersIsRefusedWithoutAllocating) {
    // 65 full buffers, one more than the limit.
    WriteDataFile("HUGE.CMF", std::vector<uint8_t>(65 * 4096, 0));
    StartWithMusicOn();
    LoadSong("HUGE.CMF");
    EXPECT_EQ(LastSongBuffer, -1);
    EXPECT_TRUE(TraceEvents("alloc").empty());
    EXPECT_EQ(TraceEvents("song HUGE.CMF needs more than 64 buffers").size(), 1u);
    EXPECT_NE(TraceEvents("music 0 ").at(0).find("not loaded"), std::string::npos);
}

struct SweepCase {
    const char* name;
    void (*play)();
    const char* first;
    const char* last;
};

// A failing case prints as its name.
void PrintTo(const SweepCase& c, std::ostream* out) {
    *out << c.name;
}

class AnswerSoundTest : public MusicTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(AnswerSoundTest, Takes961StepsOf1MsAndIsSilentWithEffectsOff) {
    StartWithDriver();
    const uint64_t start = Machine::NowUs();
    GetParam().play();
    // With effects off the clock must not move either, so the start time taken above also serves
    // for the audible run below.
    EXPECT_EQ(Machine::NowUs(), start);
    EXPECT_TRUE(TraceEvents("speaker").empty());

    EffectsOn = true;
    GetParam().play();
    const std::vector<std::string> steps = TraceEvents("speaker");
    // The sweep covers 40 to 1000 in steps of 1, which makes 961 tones, and the final "speaker
    // off" is entry 962. The last tone is therefore at index 960.
    ASSERT_EQ(steps.size(), 962u);
    EXPECT_EQ(steps.front(), GetParam().first);
    EXPECT_EQ(steps[960], GetParam().last);
    EXPECT_EQ(steps.back(), "speaker off");
    EXPECT_NEAR(static_cast<double>(Machine::NowUs() - start), 961000.0, 1000.0);
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, AnswerSoundTest,
    ::testing::Values(SweepCase{"Right", PlayRightSound, "speaker 40", "speaker 1000"},
                      SweepCase{"Wrong", PlayWrongSound, "speaker 1000", "speaker 40"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
