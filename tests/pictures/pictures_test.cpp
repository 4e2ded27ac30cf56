// The nine full-screen pictures as the build wrote them: their size, the
// palette entries they may use, and the calm places the program writes its
// texts on.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "formats.h"
#include "palette.h"
#include "resources/pictures_layout.h"

namespace {

using namespace assetc;
using layout::Box;

const Bytes& Built(const std::string& name) {
    static std::map<std::string, Bytes> cache;
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    std::ifstream in(std::string(ZOTTEL_DATA_DIR) + "/res/" + name, std::ios::binary);
    return cache[name] =
               Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Picture Decoded(const std::string& name) {
    return DecodePcx(name, Built(name));
}

const SceneRange& RangeOf(const std::string& name) {
    for (const SceneRange& range : kSceneRanges) {
        if (name == range.Picture) return range;
    }
    throw std::logic_error(name);
}

std::set<Index> ColoursIn(const Picture& picture, const Box& box) {
    std::set<Index> colours;
    for (int y = box.Y0; y <= box.Y1; ++y) {
        for (int x = box.X0; x <= box.X1; ++x) colours.insert(picture.Pixels.At(x, y));
    }
    return colours;
}

// The rectangle a centred text of w x h pixels covers around (x, y).
Box Centred(int x, int y, int w, int h) {
    return {x - w / 2, y - h / 2, x - w / 2 + w - 1, y - h / 2 + h - 1};
}

class EveryPicture : public testing::TestWithParam<std::string> {};

TEST_P(EveryPicture, IsAFullScreenWithinTheLoadersBuffer) {
    const Bytes& bytes = Built(GetParam());
    ASSERT_FALSE(bytes.empty()) << GetParam() << " was not built";
    EXPECT_LE(bytes.size(), kMaxPcxBytes);
    Picture picture = Decoded(GetParam());
    EXPECT_EQ(picture.Pixels.Width, 320);
    EXPECT_EQ(picture.Pixels.Height, 200);
}

// Shared colours, and of the scene blocks only the picture's own: another
// picture's block may hold anything.
TEST_P(EveryPicture, UsesOnlySharedColoursAndItsOwnBlocks) {
    Picture picture = Decoded(GetParam());
    const SceneRange& own = RangeOf(GetParam());
    std::set<Index> stray;
    for (Index c : picture.Pixels.Pixels) {
        bool shared = c >= 1 && c < 136;
        bool low = c >= own.First && c < own.First + kSceneBlock;
        bool high = c >= own.HighFirst && c < own.HighFirst + kSceneHighBlock;
        bool ink = c == 0 && GetParam() == "BCKGRND1.PCX";
        if (!(shared || low || high || ink)) stray.insert(c);
    }
    EXPECT_TRUE(stray.empty()) << GetParam() << " uses " << stray.size()
                               << " colours outside its ranges, e.g. "
                               << (stray.empty() ? 0 : int(*stray.begin()));
}

TEST_P(EveryPicture, UsesItsHighColoursOnlyInFlatRuns) {
    Picture picture = Decoded(GetParam());
    const Image& p = picture.Pixels;
    int lone = 0;
    for (int y = 0; y < p.Height; ++y) {
        for (int x = 0; x < p.Width; ++x) {
            Index c = p.At(x, y);
            bool left = x > 0 && p.At(x - 1, y) == c,
                 right = x + 1 < p.Width && p.At(x + 1, y) == c;
            if (c >= 192 && !left && !right) ++lone;
        }
    }
    EXPECT_LE(lone, 40) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Pictures, EveryPicture,
                         testing::Values("LOGO.PCX", "TITLE.PCX", "MENU.PCX", "BCKGRND1.PCX",
                                         "BCKGRND2.PCX", "BCKGRND3.PCX", "BCKGRND4.PCX",
                                         "BCKGRND5.PCX", "BCKGRND6.PCX"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param.substr(0, param.param.size() - 4);
                         });

// Game 1's opaque glyph boxes paint index 0: its text places must be index 0
// throughout, and index 0 must not appear elsewhere, where such a box would
// look like a hole.
TEST(GameOnePicture, TextPlacesAreInkAndInkIsOnlyThere) {
    Picture picture = Decoded("BCKGRND1.PCX");
    EXPECT_EQ(ColoursIn(picture, layout::kGame1TopText), std::set<Index>{pal::Ink});
    EXPECT_EQ(ColoursIn(picture, layout::kGame1Marks), std::set<Index>{pal::Ink});
    // The widest top text ("MITTEL", 175 pixels, 36 rows) centred on x = 174
    // from y = 56, and ten marks of 18 + 2 pixels from (68, 124).
    const Box texts[] = {{174 - 175 / 2, 56, 174 - 175 / 2 + 174, 56 + 35},
                         {68, 124, 68 + 200 - 1, 124 + 35}};
    for (const Box& box : texts) EXPECT_EQ(ColoursIn(picture, box), std::set<Index>{pal::Ink});
    auto inside = [](const Box& b, int x, int y) {
        return x >= b.X0 && x <= b.X1 && y >= b.Y0 && y <= b.Y1;
    };
    int outside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (picture.Pixels.At(x, y) == pal::Ink && !inside(layout::kGame1TopText, x, y) &&
                !inside(layout::kGame1Marks, x, y))
                ++outside;
        }
    }
    EXPECT_EQ(outside, 0);
}

// Where there is no text, nothing is left unpainted: index 0 (the darkest
// ink) belongs to game 1's boards only.
TEST(OtherPictures, LeaveNoInkHoles) {
    for (const char* name : {"LOGO.PCX", "TITLE.PCX", "MENU.PCX", "BCKGRND2.PCX", "BCKGRND3.PCX",
                             "BCKGRND4.PCX", "BCKGRND5.PCX", "BCKGRND6.PCX"}) {
        Picture picture = Decoded(name);
        EXPECT_EQ(ColoursIn(picture, {0, 0, 319, 199}).count(pal::Ink), 0u) << name;
    }
}

struct CalmPlace {
    const char* Picture;
    Box Place;
    size_t MaxColours;
    const char* What;
};

// FONT2 is 12 rows high, FONT3 10; the widths are those of the longest texts
// the program writes there.
const CalmPlace kCalmPlaces[] = {
    {"BCKGRND4.PCX", Centred(144, 60, 100, 12), 1, "game 2's numbers line"},
    {"BCKGRND4.PCX", Centred(144, 90, 150, 12), 1, "game 2's pattern and game 7's task line"},
    {"BCKGRND3.PCX", {88, 60, 236, 91}, 1, "game 4's fractions"},
    {"BCKGRND3.PCX", layout::kFractionWord, 1, "game 4's rating word"},
    {"BCKGRND2.PCX", layout::kGridWord, 1, "the rating word of games 3 and 8"},
    {"BCKGRND6.PCX", Centred(160, 92, 20, 12), 1, "game 6's middle number"},
    {"MENU.PCX", {62, 58, 116, 67}, 1, "menu label 1"},
    {"MENU.PCX", {142, 175, 196, 184}, 1, "menu label 8"},
    {"MENU.PCX", {220, 142, 274, 151}, 1, "the difficulty toggle"},
    {"MENU.PCX", {220, 165, 274, 174}, 1, "the time toggle"},
    // The options items, right of the room their leading spaces leave.
    {"TITLE.PCX", {48, 142, 137, 151}, 1, "the music item"},
    {"TITLE.PCX", {127, 173, 225, 182}, 1, "the effects item"},
    {"TITLE.PCX", {48, 179, 86, 186}, 1, "the start item (its letters start a row down)"},
    // The title letters stand on sky bands only.
    {"TITLE.PCX", {40, 50, 196, 85}, 2, "the first title line"},
    {"TITLE.PCX", {25, 90, 202, 125}, 3, "the second title line"},
};

TEST(CalmPlaces, HoldFlatColourBehindTexts) {
    for (const CalmPlace& calm : kCalmPlaces) {
        Picture picture = Decoded(calm.Picture);
        EXPECT_LE(ColoursIn(picture, calm.Place).size(), calm.MaxColours)
            << calm.Picture << ": " << calm.What;
    }
}

TEST(CalmPlaces, StationsStepsAndOuterNumbersAreFlat) {
    Picture ring = Decoded("BCKGRND5.PCX");
    for (const auto& s : layout::kStations) {
        EXPECT_EQ(ColoursIn(ring, Centred(s[0], s[1], 18, 12)).size(), 1u)
            << "station at " << s[0] << "," << s[1];
    }
    for (const auto& s : layout::kSteps) {
        EXPECT_EQ(ColoursIn(ring, Centred(s[0], s[1], 35, 12)).size(), 1u)
            << "step at " << s[0] << "," << s[1];
    }
    Picture star = Decoded("BCKGRND6.PCX");
    for (const auto& o : layout::kOuter) {
        EXPECT_EQ(ColoursIn(star, Centred(o[0], o[1], 53, 12)).size(), 1u)
            << "outer number at " << o[0] << "," << o[1];
    }
}

// The boxes of the sum grid in both sizes, as the scenes place them; the
// corner is never drawn.
struct GridBox {
    int X, Y;
    bool Sum;
};
std::vector<GridBox> GridBoxes(int columns) {
    std::vector<GridBox> boxes;
    for (int c = 0; c <= columns; ++c) {
        for (int r = 0; r <= 3; ++r) {
            if (c == columns && r == 3) continue;
            boxes.push_back(
                {layout::kGridColumnLeft + layout::kGridColumnStep * c + (c == columns ? 6 : 0),
                 layout::kGridRowTop + layout::kGridRowStep * r + (r == 3 ? 6 : 0),
                 c == columns || r == 3});
        }
    }
    return boxes;
}

// What shows around a box (through its transparent pixels) is one flat
// colour, so nothing peeks out of a corner, and the sum row stands on another
// ground than the numbers. While the grid of either size stands, the board
// between its boxes is plain green; once it is gone, the word's chalk frame
// and key show, and nothing else stands on the green.
TEST(SumGrid, SumsStandApartAndTheRatingFrameShowsOnlyAfterTheGrid) {
    Picture picture = Decoded("BCKGRND2.PCX");
    Sprite box = DecodeSprite("BOX.SPR", Built("BOX.SPR"));
    const Box green = {layout::kGridBoard.X0, layout::kGridBoard.Y0, layout::kGridBoard.X1,
                       layout::kSumLedge.Y0 - 1};
    for (int columns : {3, 4}) {
        Image covered(320, 200);
        std::set<Index> valueGround, sumRowGround;
        for (const GridBox& b : GridBoxes(columns)) {
            std::set<Index> ground;
            for (int y = 0; y < box.Pixels.Height; ++y) {
                for (int x = 0; x < box.Pixels.Width; ++x) {
                    if (box.Pixels.At(x, y) == 0)
                        ground.insert(picture.Pixels.At(b.X + x, b.Y + y));
                    else
                        covered.At(b.X + x, b.Y + y) = 1;
                }
            }
            EXPECT_EQ(ground.size(), 1u) << columns << " columns, box at " << b.X << "," << b.Y;
            (b.Y > 120 ? sumRowGround : valueGround).insert(ground.begin(), ground.end());
        }
        EXPECT_EQ(valueGround, std::set<Index>{pal::BoardGreen}) << columns << " columns";
        EXPECT_EQ(sumRowGround.size(), 1u) << columns << " columns";
        EXPECT_NE(valueGround, sumRowGround) << columns << " columns";
        std::set<Index> between;
        for (int y = green.Y0; y <= green.Y1; ++y) {
            for (int x = green.X0; x <= green.X1; ++x) {
                if (!covered.At(x, y)) between.insert(picture.Pixels.At(x, y));
            }
        }
        EXPECT_EQ(between, std::set<Index>{pal::BoardGreen}) << columns << " columns";
    }
    int outsideFrame = 0, chalk = 0;
    for (int y = green.Y0; y <= green.Y1; ++y) {
        for (int x = green.X0; x <= green.X1; ++x) {
            const Box& f = layout::kGridWordFrame;
            bool inFrame = x >= f.X0 && x <= f.X1 && y >= f.Y0 && y <= f.Y1 + 12;
            Index p = picture.Pixels.At(x, y);
            outsideFrame += !inFrame && p != pal::BoardGreen;
            chalk += inFrame && p == pal::Chalk;
        }
    }
    EXPECT_EQ(outsideFrame, 0) << "marks on the board beside the rating word";
    EXPECT_GE(chalk, 4 * 30) << "the rating word's chalk frame";
}

// An option's sign shows as its face exactly the place that takes a click
// (x + 1..x + w - 1, y + 1..y + 11): the face's colours fill it, and the
// frame around the face holds none of them, but for the first column and
// the top row, where the letters begin.
TEST(TitlePicture, SignFacesAreTheirClickPlaces) {
    Picture title = Decoded("TITLE.PCX");
    struct Item {
        int X, Y, HitWidth;
    };
    const Item items[] = {{30, 142, 108}, {118, 173, 108}, {48, 178, 48}};
    auto face = [&](int x, int y) {
        Index p = title.Pixels.At(x, y);
        return p == pal::Cream || p == pal::BoxShade;
    };
    for (const Item& item : items) {
        Box hit = {item.X + 1, item.Y + 1, item.X + item.HitWidth - 1, item.Y + 11};
        int missing = 0, beyond = 0;
        for (int y = hit.Y0 - 1; y <= hit.Y1 + 1; ++y) {
            for (int x = hit.X0 - 1; x <= hit.X1 + 1; ++x) {
                bool inside = x >= hit.X0 && x <= hit.X1 && y >= hit.Y0 && y <= hit.Y1;
                bool textEdge = (x == hit.X0 - 1 || y == hit.Y0 - 1) && x <= hit.X1 && y <= hit.Y1;
                if (inside && !face(x, y) && title.Pixels.At(x, y) != pal::TextOutline &&
                    title.Pixels.At(x, y) != pal::TextGreen)
                    ++missing;
                if (!inside && !textEdge && face(x, y)) ++beyond;
            }
        }
        EXPECT_EQ(missing, 0) << "sign of the item at " << item.X << "," << item.Y;
        EXPECT_EQ(beyond, 0) << "sign of the item at " << item.X << "," << item.Y;
    }
}

// Game 5's ring shows its way: on each stretch the chevrons point from its
// station to the next (their tips lie ahead of their middle), and station
// 6's stretch leads back to station 1. A stretch may bow out by 15 pixels.
TEST(RingPicture, ArrowsPointOnToTheNextStation) {
    Picture ring = Decoded("BCKGRND5.PCX");
    for (int i = 0; i < 6; ++i) {
        const int* from = layout::kStations[i];
        const int* to = layout::kStations[(i + 1) % 6];
        double dx = to[0] - from[0], dy = to[1] - from[1], len = std::hypot(dx, dy);
        std::vector<std::pair<double, double>> ink;  // along, across
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                double along = ((x - from[0]) * dx + (y - from[1]) * dy) / len;
                double across = ((x - from[0]) * dy - (y - from[1]) * dx) / len;
                if (ring.Pixels.At(x, y) == pal::Orange && std::abs(across) <= 20 && along >= 14 &&
                    along <= len - 14)
                    ink.emplace_back(along, across);
            }
        }
        ASSERT_GT(ink.size(), 10u) << "no arrow on the stretch from station " << i + 1;
        // A head is narrow at its tip and wide behind it: the orange on its
        // middle line lies further ahead than the orange as a whole.
        double middle = 0, all = 0, axis = 0;
        for (auto [along, across] : ink) middle += across, all += along;
        middle /= static_cast<double>(ink.size());
        all /= static_cast<double>(ink.size());
        int onAxis = 0;
        for (auto [along, across] : ink) {
            if (std::abs(across - middle) > 1.5) continue;
            axis += along, ++onAxis;
        }
        ASSERT_GT(onAxis, 0) << "the arrow from station " << i + 1;
        EXPECT_GT(axis / onAxis, all + 0.5) << "the arrow from station " << i + 1 << " points back";
    }
}

// Game 4's bells ring at (x + 40, 120) for x from 200 down to 100, so in
// y = 120..140 from x = 144 to 278: no post of the board stands there.
TEST(FractionPicture, BellsRingClearOfTheBoardsPosts) {
    Picture picture = Decoded("BCKGRND3.PCX");
    std::set<Index> wood = {pal::Wood, pal::WoodDark, pal::WoodLight};
    size_t posts = 0;
    for (int y = 120; y <= 140; ++y) {
        for (int x = 144; x <= 278; ++x) posts += wood.count(picture.Pixels.At(x, y));
    }
    EXPECT_EQ(posts, 0u);
}

// The exit corner, which the program does not label, carries a red sign.
TEST(MenuPicture, MarksTheExitCorner) {
    Picture menu = Decoded("MENU.PCX");
    std::map<Index, int> counts;
    for (int y = 1; y <= 12; ++y) {
        for (int x = 1; x <= 34; ++x) ++counts[menu.Pixels.At(x, y)];
    }
    auto most = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    const Rgb& c = menu.Palette[most->first];
    EXPECT_GT(c.R, c.G + 80) << "the corner's main colour is not a sign red";
}

}  // namespace
