// The songs on the FM chip through the stream: ours at their level, fades,
// and a song kept once rendered sounding as the chip does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "audio/audio_fixture.h"
#include "platform/audio/song_recording.h"
#include "support/archive_builder.h"
#include "support/case_names.h"

namespace {

using namespace AudioTesting;

class OurSongTest : public AudioTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OurSongTest, PassesTheCheckLastsLongEnoughAndPlays) {
    const std::vector<uint8_t> bytes = ReadSong(GetParam());
    ASSERT_FALSE(bytes.empty()) << "song not built";
    Cmf::SongFacts facts;
    ASSERT_EQ(Cmf::Validate(bytes, &facts), "");
    const double seconds = static_cast<double>(facts.LoopTicks) / facts.TicksPerSecond;
    EXPECT_GE(seconds, 40.0);
    EXPECT_LE(seconds, 90.0);

    PostLoad(0, bytes);
    Audio::PostSongCommand(0, Audio::SongCommand::Start);
    const std::vector<int16_t> samples = RenderFrames(static_cast<uint64_t>(3 * kRate));
    EXPECT_GT(Rms(samples, 0.5, 3.0), 1000.0);
}

// The songs follow one another between screens: each sits within 1.5 dB of
// the level they were balanced at over its first 20 s (so any two lie within
// 3 dB), and none comes near full scale.
TEST_P(OurSongTest, PlaysAtTheCommonLevelWithoutClipping) {
    constexpr double kCommonRmsDb = -18.8;
    const std::vector<uint8_t> bytes = ReadSong(GetParam());
    ASSERT_FALSE(bytes.empty()) << "song not built";
    PostLoad(0, bytes);
    Audio::PostSongCommand(0, Audio::SongCommand::Start);
    const std::vector<int16_t> samples = RenderFrames(static_cast<uint64_t>(20 * kRate));
    const double rmsDb = 20.0 * std::log10(Rms(samples, 0.0, 20.0) / 32768.0);
    EXPECT_NEAR(rmsDb, kCommonRmsDb, 1.5);
    int peak = 0;
    for (const int16_t sample : samples) peak = std::max(peak, std::abs(int{sample}));
    EXPECT_LT(peak, 29000);  // about -1 dBFS
}

INSTANTIATE_TEST_SUITE_P(Songs, OurSongTest,
                         ::testing::Values("Zottel1.CMF", "Zottel2.CMF", "Zottel4.CMF",
                                           "Zottel5.CMF", "Zottel6.CMF", "Zottel8.CMF",
                                           "Zottel9.CMF"),
                         FileCaseName());

TEST_F(AudioTest, ASongFadesOutAfterTheFadeCommand) {
    bool silentAtTheEnd = false;
    auto play = [&silentAtTheEnd](bool fade) {
        Audio::Reset(Machine::Options{});
        PostLoad(0, ReadSong("Zottel1.CMF"));
        Audio::PostSongCommand(0, Audio::SongCommand::Start);
        if (fade) Audio::PostSongCommand(2000000, Audio::SongCommand::FadeOut);
        std::vector<int16_t> samples = RenderFrames(static_cast<uint64_t>(6 * kRate));
        silentAtTheEnd = Audio::Silent();
        return samples;
    };
    const std::vector<int16_t> full = play(false);
    EXPECT_FALSE(silentAtTheEnd);
    const std::vector<int16_t> faded = play(true);
    EXPECT_EQ(Rms(faded, 1.0, 2.0), Rms(full, 1.0, 2.0));
    // Linear over 3 s from 2 s on: about half way down at 3.5 s.
    const double ratio = Rms(faded, 3.25, 3.75) / Rms(full, 3.25, 3.75);
    EXPECT_NEAR(ratio, 0.5, 0.1);
    EXPECT_EQ(Rms(faded, 5.0, 6.0), 0.0);  // done well within the 74-tick pause
    // The finished fade leaves nothing sounding: a host may stop its device.
    EXPECT_TRUE(silentAtTheEnd);
}

// The small song with its one note held until the very end, so the note's
// release sounds past the end of the pass.
std::vector<uint8_t> SongWithATail() {
    return SmallSong();
}

// Without repeat, the chip takes no more steps after the end and the last
// note rings out: the recording plays exactly that, its pass and its tail,
// until the tail has fallen to the faint floor that the chip never leaves,
// and is silent from there.
TEST_F(AudioTest, AKeptSongWithoutRepeatSoundsAsTheChipUntilItsTailHasDied) {
    const auto frames = static_cast<uint64_t>(2 * kRate);
    const std::vector<int16_t> chip = PlaySong(SongWithATail(), true, false, frames);
    const std::vector<int16_t> kept = PlaySong(SongWithATail(), false, false, frames);
    // The pass ends after 49 ticks (0.51 s); its note rings on after it.
    const size_t same = FirstDifference(chip, kept);
    EXPECT_GT(static_cast<double>(same) / kRate, 0.6);
    EXPECT_GT(Rms(kept, 0.52, 0.6), 100.0);
    for (size_t i = same; i < chip.size(); ++i) {
        ASSERT_LE(std::abs(chip[i] - kept[i]), 32) << "at " << i;
    }
    EXPECT_EQ(Rms(kept, 1.0, 2.0), 0.0);
}

// With repeat, every later pass is the recorded pass with the tail of the
// pass before added: the same samples as the chip up to the next pass's
// first step, so the song goes round without a seam; then the same notes.
// Pulled in small buffers the recording is made ahead of the stream; pulled
// in one go it is made as the stream goes.
TEST_F(AudioTest, AKeptSongGoesRoundAsTheChipDoes) {
    const std::vector<uint8_t> song = SongWithATail();
    Cmf::SongFacts facts;
    ASSERT_EQ(Cmf::Validate(song, &facts), "");
    const double tick = 1.0 / facts.TicksPerSecond;
    const double pass = static_cast<double>(facts.LoopTicks) * tick;
    const auto frames = static_cast<uint64_t>(3.5 * pass * kRate);
    const std::vector<int16_t> chip = PlaySong(song, true, true, frames);
    for (const auto buffer : {uint32_t{512}, static_cast<uint32_t>(frames)}) {
        const std::vector<int16_t> kept = PlaySong(song, false, true, frames, buffer);
        EXPECT_GE(static_cast<double>(FirstDifference(chip, kept)) / kRate, pass + tick * 0.9)
            << "in buffers of " << buffer;
        for (int n = 1; n < 3; ++n) {
            const double from = n * pass;
            EXPECT_NEAR(Rms(kept, from, from + pass), Rms(chip, from, from + pass),
                        Rms(chip, from, from + pass) * 0.02)
                << "pass " << n + 1 << " in buffers of " << buffer;
        }
    }
}

TEST_F(AudioTest, OurSongsBeginAsTheChipPlaysThem) {
    for (const char* name : {"Zottel4.CMF", "Zottel9.CMF"}) {
        const std::vector<uint8_t> bytes = ReadSong(name);
        ASSERT_FALSE(bytes.empty()) << "song not built";
        const auto frames = static_cast<uint64_t>(12 * kRate);
        const std::vector<int16_t> chip = PlaySong(bytes, true, true, frames);
        const std::vector<int16_t> kept = PlaySong(bytes, false, true, frames);
        EXPECT_EQ(FirstDifference(chip, kept), chip.size()) << name;
    }
}

// A song that packs too badly to be kept within the budget goes on with the
// chip's own frames from where its recording overflowed, forgets what has
// been played, and plays from the chip when started again.
TEST_F(AudioTest, ASongThatOutgrowsTheBudgetGoesOnFromTheChip) {
    const std::vector<uint8_t> song = ReadSong("Zottel9.CMF");
    ASSERT_FALSE(song.empty()) << "song not built";
    const auto frames = static_cast<uint64_t>(10 * kRate);
    const std::vector<int16_t> chip = PlaySong(song, true, true, frames);
    constexpr size_t kBudget = 400'000;  // a few seconds of this song
    Audio::SongRecordings::SetBudget(kBudget);
    std::vector<int16_t> kept = PlaySong(song, false, true, frames);
    EXPECT_EQ(FirstDifference(chip, kept), chip.size());
    EXPECT_LE(Audio::SongPlayer::Bytes(), kBudget);

    Audio::PostSongCommand(10'000'000, Audio::SongCommand::Start);
    kept = RenderFrames(static_cast<uint64_t>(2 * kRate));
    const std::vector<int16_t> start(chip.begin(),
                                     chip.begin() + static_cast<ptrdiff_t>(kept.size()));
    EXPECT_EQ(FirstDifference(start, kept), start.size());
    Audio::SongRecordings::SetBudget(Audio::SongRecordings::kBudgetBytes);
}

// The menu's song comes back from its recording after another song has
// played, and sounds as it did, from its first sample.
TEST_F(AudioTest, ASongLoadedAgainAfterAnotherSoundsAsAtFirst) {
    auto load = [](const char* name, uint64_t us) {
        PostLoad(us, ReadSong(name));
        Audio::PostSongCommand(us, Audio::SongCommand::Start);
    };
    load("Zottel9.CMF", 0);
    const std::vector<int16_t> first = RenderFrames(static_cast<uint64_t>(kRate), 512);
    load("Zottel1.CMF", 1'000'000);
    RenderFrames(2560, 512);  // read from its first packed block
    load("Zottel9.CMF", 1'058'050);
    EXPECT_EQ(RenderFrames(static_cast<uint64_t>(kRate), 512), first);
}

}  // namespace
