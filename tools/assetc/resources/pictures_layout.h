// Where the program puts its texts, figures and boards on each full-screen
// picture, worked out from the scenes' fixed coordinates and the fonts' sizes
// (FONT1 glyphs 36 rows, FONT2 12, FONT3 10). The pictures draw their calm
// places from these, and the picture tests check the same rectangles, so the
// two cannot drift apart. Rectangles are inclusive pixel corners.
#pragma once

namespace assetc::layout {

struct Box {
    int X0, Y0, X1, Y1;
};

// Game 1 ("BCKGRND1.PCX"): FONT1 is loaded opaque there, so every glyph box
// paints index 0. The top text (up to 175 pixels: "MITTEL") is centred on
// x = 174 from y = 56; ten marks of 20 pixels each run from (68, 124).
constexpr Box kGame1TopText = {82, 52, 266, 95};
constexpr Box kGame1Marks = {64, 121, 272, 163};
// The ground line the walking figure's feet are drawn on (its frames lie in
// y = 120..180).
constexpr int kGame1Ground = 179;
// The Enter key's cap, right of the slate's right post.
constexpr int kGame1Key[2] = {256, 101};

// Games 2 and 7 ("BCKGRND4.PCX"): the numbers line centred on (144, 60), the
// pattern or the 16-character task line on (144, 90), both FONT2.
constexpr Box kPushBoard = {60, 46, 228, 100};
// The stone rolls on this ground until x = 256 and falls past the edge.
constexpr int kPushGround = 160;
constexpr int kPushEdge = 262;

// Games 3 and 8 ("BCKGRND2.PCX"): the boxes of the sum grid (x 58..263,
// y 16..161 with four value columns) and the rating word at y = 80.
constexpr Box kGridBoard = {53, 11, 269, 167};
// Value boxes stand at x = 58 + 40 c, y = 16 + 35 r (38 x 32); the sum column
// and the sum row 6 pixels further out.
constexpr int kGridColumnLeft = 58, kGridColumnStep = 40;
constexpr int kGridRowTop = 16, kGridRowStep = 35;
// The board's wooden ledge under the value rows, on which the sum row
// stands (boxes at y = 127..158, x 58..215 at most), and the place on its
// right end, right of the sums in both sizes, where the sponge lies.
constexpr Box kSumLedge = {53, 120, 269, 167};
constexpr Box kLedgeRest = {232, 138, 253, 155};
// The rating word (FONT2's letters, 21 rows from y = 80, centred on x = 160)
// and the chalk corners round it, which the boxes of both sizes hide.
constexpr Box kGridWord = {110, 80, 210, 100};
constexpr Box kGridWordFrame = {108, 72, 212, 105};
constexpr int kGridKey[2] = {151, 102};  // the Enter key's cap below the word
constexpr int kPoleX = 29;  // centre of the climbing pole; the figure stays within x = 4..55

// Game 4 ("BCKGRND3.PCX"): numerators at y = 60, the fraction line at 70,
// denominators at 80, from x = 88 to 236 with the solution.
constexpr Box kFractionBoard = {80, 52, 246, 96};
// The rating word, up to 100 pixels (FONT2's letters) centred on x = 170
// from y = 120, and the Enter key's cap beside it.
constexpr Box kFractionWord = {120, 120, 220, 140};
constexpr int kFractionKey[2] = {222, 131};
constexpr int kFractionGround = 186;

// Game 5 ("BCKGRND5.PCX"): station centres and the centres of the step texts.
constexpr int kStations[6][2] = {{100, 115}, {98, 59},   {161, 38},
                                 {222, 60},  {223, 117}, {160, 140}};
constexpr int kSteps[6][2] = {{123, 87}, {104, 31}, {217, 31}, {196, 88}, {217, 144}, {103, 144}};
constexpr int kStationRadius = 13;
constexpr int kStepHalfWidth = 20, kStepHalfHeight = 7;

// Game 6 ("BCKGRND6.PCX"): the middle number and the four outer texts (up to
// "90-??", 49 pixels).
constexpr int kCentre[2] = {160, 92};
constexpr int kOuter[4][2] = {{108, 51}, {217, 51}, {217, 134}, {108, 134}};
constexpr int kCentreRadius = 15;
constexpr int kOuterHalfWidth = 30, kOuterHalfHeight = 8;

// The race of games 5 and 6 runs from y = 150 down; the runners' feet stand
// on this row (the running figure needs the band from y = 153 to y = 195), and
// the track's running line is drawn just below it.
constexpr int kRaceGround = 195;

// The options' signs ("TITLE.PCX"): an item at (x, y) with hit width w takes
// clicks at x + 1..x + w - 1, y + 1..y + 11. Its face is that place, plus
// the column x where "start" begins, and the row y where the tallest letters
// of "musik" and "effekte" begin.
constexpr Box kMusicFace = {31, 142, 137, 153};
constexpr Box kEffectsFace = {119, 173, 225, 184};
constexpr Box kStartFace = {48, 179, 95, 189};

// The clock of timed mode.
constexpr Box kClock = {270, 10, 319, 100};

}  // namespace assetc::layout
