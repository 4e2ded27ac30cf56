// The machine's sound devices, pulled sample by sample: the speaker's sweeps,
// the stream clock, the CMF check, and the songs on the FM chip.
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_internal.h"
#include "platform/audio/cmf_validate.h"
#include "platform/audio/sample_codec.h"
#include "platform/audio/song_player.h"
#include "platform/audio/song_recording.h"
#include "support/archive_builder.h"
#include "support/case_names.h"

namespace Audio = Machine::Audio;

namespace {

constexpr double kRate = Audio::kSampleRateHz;

std::vector<int16_t> RenderFrames(uint64_t count, uint32_t bufferFrames = 1024) {
    std::vector<int16_t> samples(count);
    for (uint64_t at = 0; at < count; at += bufferFrames) {
        const auto frames = static_cast<uint32_t>(std::min<uint64_t>(bufferFrames, count - at));
        Audio::Render(samples.data() + at, frames);
    }
    return samples;
}

double Rms(const std::vector<int16_t>& samples, double fromS, double toS) {
    const auto from = static_cast<size_t>(fromS * kRate);
    const auto to = std::min(samples.size(), static_cast<size_t>(toS * kRate));
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Times (seconds) at which the signal goes from below zero to zero or above.
std::vector<double> RisingCrossings(const std::vector<int16_t>& samples) {
    std::vector<double> times;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double fraction = -samples[i - 1] / double(samples[i] - samples[i - 1]);
            times.push_back((static_cast<double>(i - 1) + fraction) / kRate);
        }
    }
    return times;
}

struct Period {
    double middle = 0;  // seconds
    double hz = 0;
};

// The first whole period of the signal that ends at or after time t.
Period PeriodAt(const std::vector<double>& crossings, double t) {
    for (size_t i = 1; i < crossings.size(); ++i) {
        if (crossings[i] >= t) {
            return {(crossings[i] + crossings[i - 1]) / 2, 1.0 / (crossings[i] - crossings[i - 1])};
        }
    }
    return {};
}

// The program's sweep: 961 steps of 1 ms, each followed by the new tone.
void PostSweep(int first, int step) {
    uint64_t us = 0;
    for (int i = 0; i <= 960; ++i) {
        us += 1000;
        Audio::SpeakerToneAt(us, static_cast<uint16_t>(first + i * step));
    }
    Audio::SpeakerToneAt(us, 0);
}

std::pair<double, double> SoundingSpan(const std::vector<int16_t>& samples) {
    size_t first = 0, last = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) continue;
        if (first == 0) first = i;
        last = i;
    }
    return {static_cast<double>(first) / kRate, static_cast<double>(last) / kRate};
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { Audio::Reset(Machine::Options{}); }
};

struct SweepCase {
    const char* name;
    int first;
    int step;
};

// A failing case prints as its name.
void PrintTo(const SweepCase& c, std::ostream* out) {
    *out << c.name;
}

class SweepTest : public AudioTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(SweepTest, FollowsTheStepsForAbout961Ms) {
    const SweepCase& sweep = GetParam();
    PostSweep(sweep.first, sweep.step);
    const std::vector<int16_t> samples = RenderFrames(static_cast<uint64_t>(1.1 * kRate), 512);
    const auto [start, end] = SoundingSpan(samples);
    EXPECT_NEAR(start, 0.001, 0.0002);
    // Off at 962 ms, then a 1 ms slope down.
    EXPECT_NEAR(end, 0.963, 0.0015);
    const std::vector<double> crossings = RisingCrossings(samples);
    for (double t : {0.05, 0.3, 0.5, 0.7, 0.9}) {
        const Period period = PeriodAt(crossings, t);
        // Tone n (from 0) sounds from n + 1 ms on.
        const double expected = sweep.first + sweep.step * (period.middle * 1000 - 1);
        EXPECT_NEAR(period.hz, expected, expected * 0.03 + 1) << "at " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Sweeps, SweepTest,
                         ::testing::Values(SweepCase{"Rising", 40, 1},
                                           SweepCase{"Falling", 1000, -1}),
                         [](const auto& test) { return test.param.name; });

TEST_F(AudioTest, SpeakerChangesLandOnTheirOwnSampleWhateverTheBufferSize) {
    // As a live stream: each change is made before its frame is rendered, and
    // the stream is pulled in buffers of the given size in between.
    auto render = [](uint32_t bufferFrames) {
        Audio::Reset(Machine::Options{});
        std::vector<int16_t> samples;
        std::vector<int16_t> buffer(bufferFrames);
        for (int i = 0; i <= 960; ++i) {
            const uint64_t us = 1000 * static_cast<uint64_t>(i + 1);
            while (Audio::FramesRendered() + bufferFrames <= Audio::FrameAtUs(us)) {
                Audio::Render(buffer.data(), bufferFrames);
                samples.insert(samples.end(), buffer.begin(), buffer.end());
            }
            Audio::SpeakerToneAt(us, static_cast<uint16_t>(40 + i));
        }
        Audio::SpeakerToneAt(962000, 0);
        while (samples.size() < static_cast<size_t>(kRate)) {
            Audio::Render(buffer.data(), bufferFrames);
            samples.insert(samples.end(), buffer.begin(), buffer.end());
        }
        samples.resize(static_cast<size_t>(kRate));
        return samples;
    };
    const std::vector<int16_t> small = render(256);
    EXPECT_EQ(small, render(4096));
    EXPECT_EQ(small, render(1));
}

TEST_F(AudioTest, LatencyDelaysChangesAndLateChangesStartTheNextBuffer) {
    Audio::StartStream(0, 20000);
    EXPECT_EQ(Audio::FrameAtUs(0), static_cast<uint64_t>(0.02 * kRate));
    Audio::StartStream(0, 0);
    RenderFrames(1000);
    Audio::SpeakerToneAt(0, 500);  // its frame is long past
    const std::vector<int16_t> samples = RenderFrames(100);
    EXPECT_NE(samples[5], 0);
}

// The desktop's settings: one 512-frame buffer plus 12 ms, 6 ms of drift
// allowed before the stream is anchored again on the frames rendered.
TEST_F(AudioTest, TheStreamReanchorsOnlyWhenTheDeviceDriftsBeyondTheTolerance) {
    Audio::StartStream(0, 23600, 6000);
    RenderFrames(4410);         // 100 ms handed to the device
    Audio::SyncStream(105000);  // the device 5 ms behind the clock: kept
    EXPECT_EQ(Audio::FrameAtUs(200000), static_cast<uint64_t>(0.2236 * kRate));
    EXPECT_EQ(Audio::TimesAnchoredAgain(), 0u);
    Audio::SyncStream(107000);  // 7 ms behind: the origin moves by 7 ms
    EXPECT_EQ(Audio::FrameAtUs(207000), static_cast<uint64_t>(0.2236 * kRate));
    EXPECT_EQ(Audio::TimesAnchoredAgain(), 1u);
}

// A page's sound starts suspended until the first tap, and is stopped while
// nothing sounds: the silence the device missed is passed over, so a tone of
// the program sounds one latency after it was made, not after the gap too.
TEST_F(AudioTest, ADeviceThatStoodStillInSilenceSkipsWhatItMissed) {
    Audio::StartStream(0, 58000, 6000);
    Audio::SpeakerToneAt(1000000, 500);  // made and ended while nobody renders
    Audio::SpeakerToneAt(1200000, 0);
    EXPECT_FALSE(Audio::Silent());
    Audio::SyncStream(20000000);
    EXPECT_TRUE(Audio::Silent());
    EXPECT_EQ(Audio::FrameAtUs(20000000),
              Audio::FramesRendered() + static_cast<uint64_t>(0.058 * kRate));

    Audio::SpeakerToneAt(20010000, 500);  // the program's next tone, 10 ms later
    const std::vector<int16_t> samples = RenderFrames(static_cast<uint64_t>(0.2 * kRate));
    const auto first =
        std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
    EXPECT_NEAR(static_cast<double>(first - samples.begin()) / kRate, 0.068, 0.001);

    // While something sounds, a stall moves the clock instead: nothing is cut.
    Audio::SyncStream(30000000);
    EXPECT_FALSE(Audio::Silent());
    EXPECT_EQ(Audio::FrameAtUs(30000000),
              Audio::FramesRendered() + static_cast<uint64_t>(0.058 * kRate));
    EXPECT_NE(RenderFrames(100)[50], 0);
}

TEST_F(AudioTest, WithoutAToleranceTheStreamAllowsHalfTheLatency) {
    Audio::StartStream(0, 20000);
    RenderFrames(4410);
    Audio::SyncStream(109000);
    EXPECT_EQ(Audio::FrameAtUs(200000), static_cast<uint64_t>(0.22 * kRate));
    Audio::SyncStream(111000);
    EXPECT_EQ(Audio::FrameAtUs(211000), static_cast<uint64_t>(0.22 * kRate));
}

TEST_F(AudioTest, TheDriverEntryCarriesTheSignatureUnlessSwitchedOff) {
    std::vector<uint8_t> entry(254);
    Audio::DriverEntry(entry.data(), entry.size());
    const std::string text(entry.begin(), entry.end());
    EXPECT_NE(text.find("FXDRIVER"), std::string::npos);
    EXPECT_TRUE(Audio::DriverInstalled());

    Machine::Options options;
    options.NoMusicDriver = true;
    Audio::Reset(options);
    Audio::DriverEntry(entry.data(), entry.size());
    EXPECT_EQ(entry, std::vector<uint8_t>(254, 0));
    EXPECT_FALSE(Audio::DriverInstalled());
}

// ---- Songs -----------------------------------------------------------------------

std::vector<uint8_t> ReadSong(const std::string& name) {
    std::ifstream in(std::string(ZOTTEL_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OurSongTest : public AudioTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OurSongTest, PassesTheCheckLastsLongEnoughAndPlays) {
    const std::vector<uint8_t> bytes = ReadSong(GetParam());
    ASSERT_FALSE(bytes.empty()) << "song not built";
    Cmf::SongFacts facts;
    ASSERT_EQ(Cmf::Validate(bytes, &facts), "");
    const double seconds = static_cast<double>(facts.LoopTicks) / facts.TicksPerSecond;
    EXPECT_GE(seconds, 40.0);
    EXPECT_LE(seconds, 90.0);

    Audio::PostSongCommand(0, Audio::SongCommand::Load,
                           std::make_shared<const std::vector<uint8_t>>(bytes));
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
    Audio::PostSongCommand(0, Audio::SongCommand::Load,
                           std::make_shared<const std::vector<uint8_t>>(bytes));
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
        auto song = std::make_shared<const std::vector<uint8_t>>(ReadSong("Zottel1.CMF"));
        Audio::PostSongCommand(0, Audio::SongCommand::Load, song);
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

// ---- The CMF check ---------------------------------------------------------------

constexpr size_t kTrackAt = 0x38;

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
        const std::vector<uint8_t> cut(song.begin(), song.begin() + static_cast<ptrdiff_t>(size));
        EXPECT_NE(Cmf::Validate(cut), "") << "cut to " << size << " bytes";
    }
}

struct Damage {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;  // written over the song at `at`
    const char* reason;          // part of the refusal
};

// A failing case prints as its name.
void PrintTo(const Damage& c, std::ostream* out) {
    *out << c.name;
}

class CmfDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(CmfDamageTest, IsRefusedAndNothingPlays) {
    const Damage& damage = GetParam();
    std::vector<uint8_t> song = SmallSong();
    if (song.size() < damage.at + damage.bytes.size()) song.resize(damage.at + damage.bytes.size());
    std::copy(damage.bytes.begin(), damage.bytes.end(),
              song.begin() + static_cast<ptrdiff_t>(damage.at));
    const std::string why = Cmf::Validate(song);
    EXPECT_NE(why.find(damage.reason), std::string::npos) << why;

    Audio::Reset(Machine::Options{});
    EXPECT_NE(Audio::SongPlayer::Load(song), "");
    Audio::PostSongCommand(0, Audio::SongCommand::Start);
    const std::vector<int16_t> samples = RenderFrames(4410);
    EXPECT_EQ(Rms(samples, 0, 0.1), 0.0);
}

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

INSTANTIATE_TEST_SUITE_P(Damages, CmfDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& test) { return test.param.name; });

// ---- Songs kept once rendered --------------------------------------------------

// The small song with its one note held until the very end, so the note's
// release sounds past the end of the pass.
std::vector<uint8_t> SongWithATail() {
    return SmallSong();
}

std::vector<int16_t> PlaySong(const std::vector<uint8_t>& bytes, bool fromChip, bool repeat,
                              uint64_t frames, uint32_t bufferFrames = 512) {
    Audio::Reset(Machine::Options{});
    Audio::SongPlayer::PlayFromChip(fromChip);
    Audio::PostSongCommand(0,
                           repeat ? Audio::SongCommand::RepeatOn : Audio::SongCommand::RepeatOff);
    Audio::PostSongCommand(0, Audio::SongCommand::Load,
                           std::make_shared<const std::vector<uint8_t>>(bytes));
    Audio::PostSongCommand(0, Audio::SongCommand::Start);
    return RenderFrames(frames, bufferFrames);
}

size_t FirstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<size_t>(x - a.begin());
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
        Audio::PostSongCommand(us, Audio::SongCommand::Load,
                               std::make_shared<const std::vector<uint8_t>>(ReadSong(name)));
        Audio::PostSongCommand(us, Audio::SongCommand::Start);
    };
    load("Zottel9.CMF", 0);
    const std::vector<int16_t> first = RenderFrames(static_cast<uint64_t>(kRate), 512);
    load("Zottel1.CMF", 1'000'000);
    RenderFrames(2560, 512);  // read from its first packed block
    load("Zottel9.CMF", 1'058'050);
    EXPECT_EQ(RenderFrames(static_cast<uint64_t>(kRate), 512), first);
}

TEST(SongRecordings, AreFoundByTheSongsBytesAndTheLeastRecentGoFirst) {
    namespace Recordings = Audio::SongRecordings;
    Recordings::Clear();
    std::string why;
    const std::vector<uint8_t> first = SmallSong();
    std::vector<uint8_t> second = SmallSong();
    second[kTrackAt + 5] = second[kTrackAt + 9] = 64;  // another key
    const auto a = Recordings::Find(first, why);
    const auto b = Recordings::Find(second, why);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(Recordings::Find(first, why), a);  // now the most recent

    a->RenderUntil(static_cast<uint64_t>(2 * kRate));
    b->RenderUntil(static_cast<uint64_t>(2 * kRate));
    EXPECT_TRUE(a->Complete() && b->Complete());
    EXPECT_EQ(Recordings::Bytes(), a->Bytes() + b->Bytes());
    Recordings::Trim(a.get());  // within the budget: both stay
    EXPECT_EQ(Recordings::Find(second, why), b);
    Recordings::SetBudget(0);
    Recordings::Trim(a.get());  // never the one in use
    Recordings::SetBudget(Recordings::kBudgetBytes);
    EXPECT_EQ(Recordings::Bytes(), a->Bytes());
    EXPECT_EQ(Recordings::Find(first, why), a);
    EXPECT_NE(Recordings::Find(second, why), b);
    Recordings::Clear();
}

TEST(SongRecordings, ASongTooLongToKeepIsLeftToTheChipAndStillPlays) {
    std::vector<uint8_t> song = SmallSong();
    // The note lasts 65,535 ticks (11 minutes) instead of 48.
    song[kTrackAt + 7] = 0x83;
    song.insert(song.begin() + kTrackAt + 8, {0xFF, 0x7F});
    Cmf::SongFacts facts;
    ASSERT_EQ(Cmf::Validate(song, &facts), "");
    std::string why = "unset";
    EXPECT_EQ(Audio::SongRecordings::Find(song, why), nullptr);
    EXPECT_EQ(why, "");
    const std::vector<int16_t> samples = PlaySong(song, false, true, 8820);
    EXPECT_GT(Rms(samples, 0.05, 0.2), 100.0);
}

// ---- Packing samples -------------------------------------------------------------

TEST(SampleCodec, GivesBackEveryBlockExactly) {
    namespace Codec = Audio::SampleCodec;
    std::vector<std::vector<int32_t>> blocks;
    blocks.push_back({});
    blocks.push_back({0});
    blocks.push_back(std::vector<int32_t>(4096, 0));
    std::vector<int32_t> extremes(4096), noise(4096), tone(4096), step(333);
    uint32_t seed = 12345;
    for (size_t i = 0; i < 4096; ++i) {
        extremes[i] = (i % 2) ? Codec::kLimit : -Codec::kLimit;
        seed = seed * 1103515245 + 12345;
        noise[i] = static_cast<int32_t>(seed >> 8) % Codec::kLimit;
        tone[i] = static_cast<int32_t>(20000 * std::sin(static_cast<double>(i) * 0.05));
    }
    for (size_t i = 0; i < step.size(); ++i) step[i] = i < 100 ? -3 : 65534;
    blocks.insert(blocks.end(), {extremes, noise, tone, step});
    for (const auto& block : blocks) {
        std::vector<uint8_t> packed;
        Codec::Encode(block, packed);
        std::vector<int32_t> unpacked(block.size(), 7);
        EXPECT_TRUE(Codec::Decode(packed, unpacked)) << block.size();
        EXPECT_EQ(unpacked, block);
    }
    std::vector<uint8_t> packed;
    Codec::Encode(tone, packed);
    EXPECT_LT(packed.size(), tone.size() * 2);
}

TEST(SampleCodec, RefusesBytesCutShortOrDamaged) {
    namespace Codec = Audio::SampleCodec;
    std::vector<int32_t> tone(4096);
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<int32_t>(20000 * std::sin(static_cast<double>(i) * 0.05));
    }
    std::vector<uint8_t> packed;
    Codec::Encode(tone, packed);
    std::vector<int32_t> out(tone.size());
    for (const size_t size : {size_t{0}, size_t{1}, packed.size() / 2, packed.size() - 1}) {
        EXPECT_FALSE(Codec::Decode(std::span(packed.data(), size), out)) << size;
    }
    std::vector<uint8_t> damaged = packed;
    damaged[0] = 0xFF;  // an order that does not exist
    EXPECT_FALSE(Codec::Decode(damaged, out));
    std::fill(damaged.begin() + 1, damaged.end(), 0);  // nothing but zeros: no codes end
    EXPECT_FALSE(Codec::Decode(damaged, out));
}

}  // namespace
