#include "palette.h"

#include <map>
#include <optional>

#include "error.h"

namespace assetc {
namespace {

struct Named {
    Index At;
    Rgb Colour;
};

// The shared colours: bright and friendly, outlines a warm dark plum rather
// than black so that figures stay soft on the light scenes.
constexpr Named kShared[] = {
    {pal::Ink, {20, 22, 36}},
    {pal::Outline, {48, 32, 56}},
    {pal::White, {255, 255, 255}},
    {pal::GreyLight, {212, 216, 224}},
    {pal::Grey, {156, 160, 172}},
    {pal::GreyDark, {100, 104, 120}},
    {pal::Red, {228, 56, 60}},
    {pal::Orange, {252, 148, 40}},
    {pal::Yellow, {255, 224, 64}},
    {pal::Green, {92, 192, 72}},
    {pal::Blue, {56, 112, 216}},
    {pal::Cream, {255, 248, 228}},
    {pal::Pink, {248, 152, 172}},
    {pal::SkyBlue, {148, 200, 248}},
    {pal::DarkGreen, {40, 120, 52}},
    {pal::Brown, {132, 80, 40}},

    {pal::TextGold, {255, 212, 36}},
    {pal::TextGoldLight, {255, 240, 148}},
    {pal::TextGoldDark, {244, 168, 20}},
    {pal::TextOutline, {40, 28, 76}},
    {pal::TextShadow, {76, 60, 120}},
    {pal::TextWhite, {252, 252, 244}},
    {pal::TextWhiteShade, {200, 212, 236}},
    {pal::TextRed, {236, 72, 72}},
    {pal::TextGreen, {72, 200, 88}},
    {pal::TextOutlineSoft, {148, 112, 72}},
    {pal::TextShadowSoft, {128, 116, 164}},

    {pal::FurLight, {252, 196, 108}},
    {pal::Fur, {236, 156, 64}},
    {pal::FurDark, {204, 116, 44}},
    {pal::FurDeep, {156, 80, 32}},
    {pal::FurHighlight, {255, 224, 156}},
    {pal::SkinLight, {252, 216, 180}},
    {pal::Skin, {240, 176, 140}},
    {pal::SkinDark, {212, 136, 112}},
    {pal::EyeWhite, {248, 248, 252}},
    {pal::Pupil, {32, 24, 40}},
    {pal::Mouth, {160, 48, 64}},
    {pal::Tongue, {244, 112, 128}},
    {pal::Cheek, {248, 140, 140}},
    {pal::Horn, {248, 232, 208}},
    {pal::HornShade, {208, 184, 160}},
    {pal::Foot, {244, 188, 148}},
    {pal::FootShade, {216, 148, 116}},
    {pal::LegDark, {120, 60, 28}},
    {pal::Star, {255, 236, 100}},

    {pal::ClockRim, {224, 64, 56}},
    {pal::ClockRimDark, {164, 36, 44}},
    {pal::ClockRimLight, {252, 132, 112}},
    {pal::ClockFace, {255, 252, 236}},
    {pal::ClockFaceShade, {228, 220, 200}},
    {pal::ClockTimeFull, {100, 204, 96}},
    {pal::ClockTimeMid, {252, 200, 48}},
    {pal::ClockTimeLow, {244, 96, 64}},
    {pal::BoxFill, {255, 244, 204}},
    {pal::BoxShade, {240, 212, 152}},
    {pal::BoxEdge, {176, 112, 60}},
    {pal::BorderMark, {232, 40, 96}},
    {pal::BorderMarkLight, {255, 132, 176}},
    {pal::Bell, {244, 196, 40}},
    {pal::BellLight, {255, 236, 140}},
    {pal::BellDark, {196, 132, 24}},
    {pal::WormLight, {176, 232, 112}},
    {pal::Worm, {124, 200, 72}},
    {pal::WormDark, {68, 148, 48}},
    {pal::NutLight, {216, 160, 96}},
    {pal::Nut, {172, 112, 56}},
    {pal::NutDark, {116, 72, 36}},
    {pal::StoneLight, {196, 196, 204}},
    {pal::Stone, {148, 148, 160}},

    {pal::SkyTop, {100, 168, 236}},
    {pal::Sky, {128, 188, 244}},
    {pal::SkyLow, {164, 212, 248}},
    {pal::SkyHaze, {204, 232, 252}},
    {pal::Cloud, {240, 248, 255}},
    {pal::CloudShade, {220, 232, 248}},
    {pal::Sun, {255, 232, 96}},
    {pal::SunRim, {255, 200, 60}},
    {pal::HillFar, {140, 200, 148}},
    {pal::HillFarShade, {116, 180, 132}},
    {pal::HillNear, {132, 204, 96}},
    {pal::HillNearShade, {108, 180, 80}},
    {pal::GrassLight, {164, 220, 88}},
    {pal::Grass, {128, 196, 64}},
    {pal::GrassDark, {92, 164, 52}},
    {pal::GrassDeep, {60, 128, 44}},
    {pal::LeafLight, {124, 196, 80}},
    {pal::Leaf, {84, 164, 60}},
    {pal::LeafDark, {52, 124, 52}},
    {pal::Bark, {140, 92, 56}},
    {pal::BarkDark, {96, 60, 40}},
    {pal::BarkLight, {180, 128, 80}},
    {pal::Sand, {240, 216, 156}},
    {pal::SandShade, {220, 188, 124}},
    {pal::SandDark, {188, 152, 96}},
    {pal::Earth, {168, 116, 72}},
    {pal::EarthDark, {124, 84, 56}},
    {pal::WoodLight, {220, 164, 104}},
    {pal::Wood, {188, 128, 72}},
    {pal::WoodDark, {140, 88, 48}},
    {pal::Water, {72, 152, 224}},
    {pal::WaterLight, {148, 208, 248}},
    {pal::WaterDark, {44, 108, 188}},
    {pal::FlowerRed, {240, 76, 88}},
    {pal::FlowerYellow, {255, 216, 48}},
    {pal::FlowerBlue, {120, 140, 240}},
    {pal::FlowerWhite, {248, 244, 236}},
    {pal::FlowerPink, {244, 132, 200}},
    {pal::RockLight, {184, 180, 172}},
    {pal::Rock, {144, 140, 136}},
    {pal::RockDark, {104, 100, 100}},
    {pal::BoardGreen, {44, 84, 68}},
    {pal::BoardFrame, {164, 108, 60}},
    {pal::Chalk, {236, 240, 232}},
    {pal::Apple, {224, 48, 56}},
    {pal::Shadow, {96, 140, 64}},
};

struct Registry {
    std::map<std::string, std::vector<Rgb>> Scenes;
    std::optional<std::array<Rgb, 256>> Palette;
    std::array<bool, 256> Defined{};
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

const SceneRange& RangeOf(const std::string& picture) {
    for (const SceneRange& range : kSceneRanges) {
        if (picture == range.Picture) return range;
    }
    Refuse(picture, "no scene colour block is set aside for this picture");
}

Index SceneIndex(const SceneRange& range, size_t k) {
    return static_cast<Index>(k < kSceneBlock ? range.First + k
                                              : range.HighFirst + (k - kSceneBlock));
}

// Two entries that load as the same 6-bit DAC colour would look alike on
// screen and make the nearest-colour search pick one of them by accident.
void RefuseTwins(const std::array<Rgb, 256>& colours, const std::array<bool, 256>& defined) {
    std::map<int, int> seen;
    for (int i = 0; i < 256; ++i) {
        if (!defined[i]) continue;
        int key = (colours[i].R >> 2) << 12 | (colours[i].G >> 2) << 6 | (colours[i].B >> 2);
        auto [it, fresh] = seen.emplace(key, i);
        if (!fresh) {
            Refuse("palette", "entries " + std::to_string(it->second) + " and " +
                                  std::to_string(i) + " are the same colour");
        }
    }
}

}  // namespace

std::vector<Index> SceneColours(const std::string& picture, const std::vector<Rgb>& colours) {
    const SceneRange& range = RangeOf(picture);
    if (colours.size() > kSceneBlock + kSceneHighBlock) {
        Refuse(picture, "more than 13 scene colours");
    }
    Registry& registry = TheRegistry();
    if (!registry.Scenes.emplace(picture, colours).second) {
        Refuse(picture, "scene colours registered twice");
    }
    std::vector<Index> indices;
    for (size_t k = 0; k < colours.size(); ++k) indices.push_back(SceneIndex(range, k));
    return indices;
}

const std::array<Rgb, 256>& MasterPalette() {
    Registry& registry = TheRegistry();
    if (registry.Palette) return *registry.Palette;
    std::array<Rgb, 256> colours{};
    std::array<bool, 256> defined{};
    for (const Named& named : kShared) {
        colours[named.At] = named.Colour;
        defined[named.At] = true;
    }
    for (const auto& [picture, sceneColours] : registry.Scenes) {
        const SceneRange& range = RangeOf(picture);
        for (size_t k = 0; k < sceneColours.size(); ++k) {
            colours[SceneIndex(range, k)] = sceneColours[k];
            defined[SceneIndex(range, k)] = true;
        }
    }
    RefuseTwins(colours, defined);
    registry.Defined = defined;
    registry.Palette = colours;
    return *registry.Palette;
}

std::vector<uint8_t> PaletteBytes() {
    std::vector<uint8_t> bytes;
    for (const Rgb& c : MasterPalette()) bytes.insert(bytes.end(), {c.R, c.G, c.B});
    return bytes;
}

bool IsDefined(Index index) {
    MasterPalette();
    return TheRegistry().Defined[index];
}

}  // namespace assetc
