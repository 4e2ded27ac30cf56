// The music driver's entry bytes, by which the program finds it (its
// functions are tested through the program's side, tests/music).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_fixture.h"

namespace {

using namespace AudioTesting;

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

}  // namespace
