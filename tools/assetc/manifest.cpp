#include "manifest.h"

namespace assetc {

const std::vector<std::string>& RequiredResources() {
    static const std::vector<std::string> names = {
        // start-up, intro and menu
        "MOUSE.SPR", "CLOCK.ANM", "LOGO.PCX", "TITLE.PCX", "MENU.PCX", "FONT1.FNT", "FONT2.FNT",
        "FONT3.FNT",
        // the scenes' pictures
        "BCKGRND1.PCX", "BCKGRND2.PCX", "BCKGRND3.PCX", "BCKGRND4.PCX", "BCKGRND5.PCX",
        "BCKGRND6.PCX",
        // figures and props
        "ZOTTEL.ANM", "PUSHZOTT.ANM", "STONE.ANM", "ZOTTEL2.ANM", "ZOTTEL3.ANM", "NUTS.ANM",
        "BELLS.ANM", "RUNZOTT.ANM", "RUNWORM.ANM", "BOX.SPR", "BORDER.SPR", "FALLZOTT.SPR",
        "KOZOTT.SPR",
        // game 7's tasks
        "LINES.TXT"};
    return names;
}

// Menu labels count as hit on their first 55 pixels; options items within
// their hit widths less the strict left edge. The space has no glyph in any
// font: the layouts count on its 9-pixel advance.
const std::vector<FontRequirements>& FontsAndTexts() {
    static const std::vector<FontRequirements> fonts = {
        {"FONT1.FNT",
         {
             {"KAROS", "title, first line at (40, 50)", 280},
             {"ZOTTEL", "title, second line at (25, 90)", 295},
             {"0123456789", "game 1 equations"},
             {"+-*/=?", "game 1 operators and blanks"},
             {"64/8=8", "game 1, widest equation, centred at x = 174", 292},
             {"8*8=64", "game 1 equation", 292},
             {"16-8=8", "game 1 equation", 292},
             {"?\?/8=8", "game 1 puzzle", 292},
             {"rrrrrrrrr", "game 1 marks at (68, 124): nine marks + 60 leave room for the figure",
              190},
             {"fffffffff", "game 1 marks", 190},
             {"NA JA", "game 1 rating for 0 to 5 of 10 right, on the slate (82..266)", 182, true},
             {"MITTEL", "game 1 rating for 6 to 9 of 10 right, on the slate", 182, true},
             {"TOLL", "game 1 rating for 10 of 10 right, on the slate", 182, true},
         },
         38,
         38,
         {}},
        {"FONT2.FNT",
         {
             {"0123456789", "numbers of games 2 to 8"},
             {"+-*=?", "operators and blanks"},
             {"_+_=/", "game 4 middle line at (88, 70)"},
             {"_*_=/  =/", "game 4 middle line with the solution"},
             {"24", "game 3 sums in a 38-pixel box", 34},
             {"32 16 48", "game 2 numbers line centred at x = 144", 288},
             {"?\?*?\?=?\?", "game 2 pattern centred at x = 144", 288},
             {"98-", "game 6 prompt"},
             {"-98", "game 5 step text"},
             {"Super", "rating word of games 3, 4, 8, the best: its frame, game 4's bench", 100,
              true},
             {"Gut", "rating word, the middle one", 100, true},
             {"Geht so", "rating word, the lowest (warm: it cheers on)", 100, true},
         },
         // The rating letters fill game 4's band of y = 120..140; numbers and
         // signs keep to the 10 rows of the digits.
         21,
         10,
         {{'_', 14}, {'+', 13}, {'-', 13}, {'*', 13}, {'=', 13}, {'/', 25}}},
        {"FONT3.FNT",
         {
             {"spiel 1", "menu item 1 at (62, 58)", 55, true},
             {"spiel 2", "menu item 2", 55, true},
             {"spiel 3", "menu item 3", 55, true},
             {"spiel 4", "menu item 4", 55, true},
             {"spiel 5", "menu item 5", 55, true},
             {"spiel 6", "menu item 6", 55, true},
             {"spiel 7", "menu item 7", 55, true},
             {"spiel 8", "menu item 8", 55, true},
             {"normal", "menu toggle at (220, 142)", 55, true},
             {"experte", "menu toggle", 55, true},
             {"zeit aus", "menu toggle at (220, 165)", 55, true},
             {"zeit ein", "menu toggle", 55, true},
             {"  musik an", "options item 1 at (30, 142), hit width 108", 107, true},
             {"  musik aus", "options item 1", 107, true},
             {" effekte an", "options item 2 at (118, 173), hit width 108", 107, true},
             {" effekte aus", "options item 2", 107, true},
             {"start", "options item 3 at (48, 178), hit width 48", 47, true},
         },
         // The toggles count clicks on 10 rows: only descenders reach below.
         13,
         10,
         {}},
    };
    return fonts;
}

}  // namespace assetc
