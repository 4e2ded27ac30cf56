// The master palette: one set of 256 colours shared by every picture, so that
// the pointer, the fonts, the figures and the props look the same on every
// screen. Colour 0 is transparent in sprites, glyphs and frames, and the
// darkest ink in pictures (what game 1's opaque text boxes paint).
//
// Layout (indices):
//   0        ink / transparent
//   1..15    interface: outline, white, greys, bright signal colours
//   16..31   text: fills, outline, shadow and the shades between them
//   32..55   the Zottel figure: fur, skin, eyes, mouth, horns, feet
//   56..79   props: clock, boxes, bells, worm, nuts, stone
//   80..135  shared world: sky, clouds, sun, hills, grass, leaves, earth, wood
//   136..191 one block of six per picture (see kSceneRanges)
//   192..254 a second block of seven per picture: a lone pixel of these costs
//            two bytes in a PCX, so use them for flat areas only
//
// Shared colours are named below. Scenes register the colours of their own
// block with SceneColours (palette.cpp checks blocks and duplicates).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assetc {

struct Rgb {
    uint8_t R = 0, G = 0, B = 0;
};

using Index = uint8_t;

namespace pal {
constexpr Index Ink = 0;
constexpr Index Transparent = 0;
// interface
constexpr Index Outline = 1;
constexpr Index White = 2;
constexpr Index GreyLight = 3;
constexpr Index Grey = 4;
constexpr Index GreyDark = 5;
constexpr Index Red = 6;
constexpr Index Orange = 7;
constexpr Index Yellow = 8;
constexpr Index Green = 9;
constexpr Index Blue = 10;
constexpr Index Cream = 11;
constexpr Index Pink = 12;
constexpr Index SkyBlue = 13;
constexpr Index DarkGreen = 14;
constexpr Index Brown = 15;
// text
constexpr Index TextGold = 16;       // large title and equation letters
constexpr Index TextGoldLight = 17;  // their highlight
constexpr Index TextGoldDark = 18;   // their lower half
constexpr Index TextOutline = 19;
constexpr Index TextShadow = 20;
constexpr Index TextWhite = 21;  // exercise numbers and menu labels
constexpr Index TextWhiteShade = 22;
constexpr Index TextRed = 23;          // the "f" mark
constexpr Index TextGreen = 24;        // the "r" mark
constexpr Index TextOutlineSoft = 25;  // between outline and fill, for smooth large edges
constexpr Index TextShadowSoft = 26;
// figure
constexpr Index FurLight = 32;
constexpr Index Fur = 33;
constexpr Index FurDark = 34;
constexpr Index FurDeep = 35;
constexpr Index FurHighlight = 36;
constexpr Index SkinLight = 37;
constexpr Index Skin = 38;
constexpr Index SkinDark = 39;
constexpr Index EyeWhite = 40;
constexpr Index Pupil = 41;
constexpr Index Mouth = 42;
constexpr Index Tongue = 43;
constexpr Index Cheek = 44;
constexpr Index Horn = 45;
constexpr Index HornShade = 46;
constexpr Index Foot = 47;
constexpr Index FootShade = 48;
constexpr Index LegDark = 49;
constexpr Index Star = 50;  // dizzy stars over a knocked-out figure
// props
constexpr Index ClockRim = 56;
constexpr Index ClockRimDark = 57;
constexpr Index ClockRimLight = 58;
constexpr Index ClockFace = 59;
constexpr Index ClockFaceShade = 60;
constexpr Index ClockTimeFull = 61;
constexpr Index ClockTimeMid = 62;
constexpr Index ClockTimeLow = 63;
constexpr Index BoxFill = 64;
constexpr Index BoxShade = 65;
constexpr Index BoxEdge = 66;
constexpr Index BorderMark = 67;
constexpr Index BorderMarkLight = 68;
constexpr Index Bell = 69;
constexpr Index BellLight = 70;
constexpr Index BellDark = 71;
constexpr Index WormLight = 72;
constexpr Index Worm = 73;
constexpr Index WormDark = 74;
constexpr Index NutLight = 75;
constexpr Index Nut = 76;
constexpr Index NutDark = 77;
constexpr Index StoneLight = 78;
constexpr Index Stone = 79;
// The stone's dark shade is GreyDark.
// shared world
constexpr Index SkyTop = 80;
constexpr Index Sky = 81;
constexpr Index SkyLow = 82;
constexpr Index SkyHaze = 83;
constexpr Index Cloud = 84;
constexpr Index CloudShade = 85;
constexpr Index Sun = 86;
constexpr Index SunRim = 87;
constexpr Index HillFar = 88;
constexpr Index HillFarShade = 89;
constexpr Index HillNear = 90;
constexpr Index HillNearShade = 91;
constexpr Index GrassLight = 92;
constexpr Index Grass = 93;
constexpr Index GrassDark = 94;
constexpr Index GrassDeep = 95;
constexpr Index LeafLight = 96;
constexpr Index Leaf = 97;
constexpr Index LeafDark = 98;
constexpr Index Bark = 99;
constexpr Index BarkDark = 100;
constexpr Index BarkLight = 101;
constexpr Index Sand = 102;
constexpr Index SandShade = 103;
constexpr Index SandDark = 104;
constexpr Index Earth = 105;
constexpr Index EarthDark = 106;
constexpr Index WoodLight = 107;
constexpr Index Wood = 108;
constexpr Index WoodDark = 109;
constexpr Index Water = 110;
constexpr Index WaterLight = 111;
constexpr Index WaterDark = 112;
constexpr Index FlowerRed = 113;
constexpr Index FlowerYellow = 114;
constexpr Index FlowerBlue = 115;
constexpr Index FlowerWhite = 116;
constexpr Index FlowerPink = 117;
constexpr Index RockLight = 118;
constexpr Index Rock = 119;
constexpr Index RockDark = 120;
constexpr Index BoardGreen = 121;  // chalkboards and signs
constexpr Index BoardFrame = 122;
constexpr Index Chalk = 123;
constexpr Index Apple = 124;
constexpr Index Shadow = 125;  // soft ground shadow
// 126..135 free for further shared world colours.
}  // namespace pal

constexpr int kSceneBlock = 6;
constexpr int kSceneHighBlock = 7;

// The blocks of scene colours each picture owns: kSceneBlock entries from
// First, then kSceneHighBlock entries from HighFirst.
struct SceneRange {
    const char* Picture;
    Index First;
    Index HighFirst;
};
constexpr SceneRange kSceneRanges[] = {
    {"LOGO.PCX", 136, 192},     {"TITLE.PCX", 142, 199},    {"MENU.PCX", 148, 206},
    {"BCKGRND1.PCX", 154, 213}, {"BCKGRND2.PCX", 160, 220}, {"BCKGRND3.PCX", 166, 227},
    {"BCKGRND4.PCX", 172, 234}, {"BCKGRND5.PCX", 178, 241}, {"BCKGRND6.PCX", 184, 248},
};

// Registers up to 13 colours of one picture: the first six go to its block,
// the rest to its high block. Call it from a static initialiser in that
// picture's source; it returns the indices in the order given.
std::vector<Index> SceneColours(const std::string& picture, const std::vector<Rgb>& colours);

// The palette with every shared colour and every registered scene colour;
// entries nobody defined are black. Throws AssetError when two entries would
// load as the same DAC colour, which would make quantising ambiguous.
const std::array<Rgb, 256>& MasterPalette();
// The same as 768 bytes of 8-bit red, green, blue (PCX palette order).
std::vector<uint8_t> PaletteBytes();
// True for the indices that hold a defined colour.
bool IsDefined(Index index);

}  // namespace assetc
