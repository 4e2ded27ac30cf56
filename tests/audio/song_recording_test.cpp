// The songs' recordings: found by their bytes, the least recent dropped
// first, a song too long to keep left to the chip.
#include "platform/audio/song_recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_fixture.h"
#include "support/archive_builder.h"

namespace {

using namespace AudioTesting;

TEST(SongRecordings, AreFoundByTheSongsBytesAndTheLeastRecentGoFirst) {
    namespace Recordings = Audio::SongRecordings;
    Recordings::Clear();
    std::string why;
    std::vector<uint8_t> other = SmallSong();
    other[kTrackAt + 5] = other[kTrackAt + 9] = 64;  // another key
    const auto checkedFirst = Cmf::CheckedSong::Check(SmallSong(), why);
    const auto checkedSecond = Cmf::CheckedSong::Check(other, why);
    ASSERT_TRUE(checkedFirst && checkedSecond);
    const Cmf::CheckedSong& first = *checkedFirst;
    const Cmf::CheckedSong& second = *checkedSecond;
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
    std::string why;
    const auto checked = Cmf::CheckedSong::Check(song, why);
    ASSERT_TRUE(checked) << why;
    why = "unset";
    EXPECT_EQ(Audio::SongRecordings::Find(*checked, why), nullptr);
    EXPECT_EQ(why, "");
    const std::vector<int16_t> samples = PlaySong(song, false, true, 8820);
    EXPECT_GT(Rms(samples, 0.05, 0.2), 100.0);
}

}  // namespace
