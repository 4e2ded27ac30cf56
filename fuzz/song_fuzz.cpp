// A song file through the check in front of the CMF player, and what it
// accepts (which the player must then load) through the player, recorded
// (as the program plays songs) and from the chip as it goes: started,
// rendered, faded, stopped, and played again with repeat on past its end.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/audio/audio.h"
#include "platform/audio/cmf_validate.h"
#include "platform/audio/song_player.h"

namespace Player = Machine::Audio::SongPlayer;

namespace {

constexpr uint32_t kRenderFrames = 4410;  // a tenth of a second

void RenderFor(int tenths) {
    std::array<float, kRenderFrames> mix{};
    for (int i = 0; i < tenths && Player::Playing(); ++i) {
        Player::RenderAhead(Player::kRenderAheadFactor * kRenderFrames);
        Player::Render(mix.data(), kRenderFrames);
    }
}

void Play(const Cmf::CheckedSong& song, bool fromChip) {
    Player::Reset();
    Player::PlayFromChip(fromChip);
    // The check is the player's gate: what it accepts, the player takes.
    if (!Player::Load(song).empty()) std::abort();
    Player::Start();
    RenderFor(fromChip ? 3 : 8);
    Player::FadeOut();
    RenderFor(2);
    Player::Stop();
    RenderFor(1);
    Player::SetRepeat(true);
    Player::Start();
    RenderFor(fromChip ? 2 : 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const auto song = Cmf::CheckedSong::Check(Fuzz::Bytes(data, size), why);
    if (!song) return 0;
    Play(*song, false);
    Play(*song, true);
    Player::Reset();
    return 0;
}
