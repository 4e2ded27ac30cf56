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
// The tray under the sum row (boxes at y = 127..158, x 58..215 at most), the
// chalk line across its top, and where the "=" before the row sums goes in
// each mode: between the third value column and the sum column at x = 184,
// and between the fourth and the sum column at x = 224.
constexpr Box kSumTray = {55, 121, 218, 163};
constexpr int kSumLine = 122;
constexpr int kSumEquals[2] = {178, 217};
// Inside the fourth sum's box, clear of its rounded corners.
constexpr Box kTrayRest = {188, 136, 207, 150};
constexpr int kPoleX = 29;  // centre of the climbing pole; the figure stays within x = 4..55

// Game 4 ("BCKGRND3.PCX"): numerators at y = 60, the fraction line at 70,
// denominators at 80, from x = 88 to 236 with the solution.
constexpr Box kFractionBoard = {80, 52, 246, 96};
constexpr Box kFractionWord = {130, 118, 210, 134};  // the rating word at y = 120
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
