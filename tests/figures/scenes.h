// How the exercises drive the figures and props: every call of DrawAnimation
// or DrawBitmap a scene makes on them, in order, with the band of the screen
// that the scene presents after it. A figure whose frame leaves that band
// is cut off there, and what it covered of the screen before stays behind,
// so each drawn frame must lie inside it.
//
// Each loop that presents a band starts with a redraw (command 0) of what
// the screen shows at that moment: that frame, too, must lie inside the
// band, or the first present of the loop leaves part of it standing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace figures {

// Inclusive, like PresentRect. An empty band (Left > Right) means that no
// pixel of the frame may land on the screen at all.
struct Band {
    int Left, Top, Right, Bottom;
    std::string Why;
};

struct Call {
    std::string Resource;  // an .ANM is drawn with DrawAnimation, an .SPR with DrawBitmap
    int X, Y;
    int Command;  // ignored for sprites
    Band Where;
};

inline const Band kFull{0, 0, 319, 199, "full screen"};

constexpr int kRedraw = 0, kRestart = 1, kStep = 2;

// Game 1: ZOTTEL.ANM at (x, 104). markWidth is the width of one mark of
// FONT1.FNT; the walk ends where the line of marks plus 60 pixels ends.
inline std::vector<Call> GameOne(int markWidth) {
    const std::string z = "ZOTTEL.ANM";
    const Band walk{0, 120, 319, 180, "game 1 walk presents y = 120..180"};
    const Band jump{0, 100, 319, 180, "game 1 jump and walk back present y = 100..180"};
    const Band gone{1, 0, 0, 0, "game 1 closing walk ends at x = 320, off the screen"};
    std::vector<Call> calls;
    int x = 8;
    calls.push_back({z, x, 104, kRestart, kFull});
    for (int task = 0; task < 10; ++task) {
        int width = task * markWidth;
        calls.push_back({z, x, 104, kRestart, kFull});
        calls.push_back({z, x, 104, kRedraw, walk});
        do {
            calls.push_back({z, x, 104, kStep, walk});
            x += 4;
        } while (x < width + 60);
        calls.push_back({z, x, 104, kRedraw, jump});
        for (int j = 1; j <= 40; ++j) calls.push_back({z, x, 104, j == 1 ? 116 : kStep, jump});
        if (task == 9) break;
        int after = width + markWidth;
        calls.push_back({z, x, 104, kRedraw, jump});
        do {
            calls.push_back({z, x, 104, kStep, jump});
            x -= 4;
        } while (!(after >= x));
    }
    for (int frame = 0; frame < 60; ++frame) {
        calls.push_back({z, x, 104, kStep, kFull});
        if (x < 320) x += 4;
    }
    calls.push_back({z, x, 104, kRedraw, gone});
    return calls;
}

// Games 2 and 7: PUSHZOTT.ANM at (x, 120), STONE.ANM at (x + 52, 106);
// right[i] says whether task i was answered right.
inline std::vector<Call> GameTwo(const std::vector<bool>& right) {
    const std::string p = "PUSHZOTT.ANM", s = "STONE.ANM";
    const Band walk{0, 106, 319, 199, "games 2 and 7 walk presents y = 106..199"};
    std::vector<Call> calls;
    int x = -140, target = 10, rights = 0;
    auto walkOn = [&] {
        calls.push_back({p, x, 120, kRedraw, walk});
        calls.push_back({s, x + 52, 106, kRedraw, walk});
        while (x < target) {
            x += 4;
            calls.push_back({p, x, 120, kStep, walk});
            calls.push_back({s, x + 52, 106, kStep, walk});
        }
    };
    for (bool ok : right) {
        walkOn();
        calls.push_back({p, x, 120, kRedraw, kFull});
        calls.push_back({s, x + 52, 106, kRedraw, kFull});
        if (ok) {
            ++rights;
            target += 32;
            continue;
        }
        for (int j = 1; j <= 30; ++j) {
            calls.push_back({p, x, 120, j == 27 ? 116 : kStep, kFull});
            calls.push_back({s, x + 52, 106, kRedraw, kFull});
        }
    }
    walkOn();
    if (rights == 6) {
        // He stands still while the stone falls: the strip's top edge only
        // cuts through a picture of him that does not change.
        const Band still{0, 0, 319, 199, "games 2 and 7: the figure watches the stone fall"};
        int last = 106;
        for (int fall = 120; fall <= 230; fall += 8) {
            const Band strip{0, fall - 14, 319, 199, "the falling stone's strip from y - 14 down"};
            calls.push_back({p, x, 120, kRedraw, still});
            calls.push_back({s, x + 52, last, kRedraw, strip});
            calls.push_back({s, x + 52, fall + 14, kRedraw, strip});
            last = fall + 14;
        }
    }
    return calls;
}

// Games 3 and 8: ZOTTEL2.ANM at (4, y); heights are the climbing heights the
// play passes reach one after another. In game 3, unless every sum was right
// at the end, FALLZOTT.SPR falls from there and BELLS.ANM rings over it.
inline std::vector<Call> GameThree(const std::vector<int>& heights, bool fallsAtEnd,
                                   bool gameEight = false) {
    const std::string c = "ZOTTEL2.ANM", f = "FALLZOTT.SPR", b = "BELLS.ANM";
    const Band climb{4, 15, 55, 180, "games 3 and 8 climb and fall present (4, 15)..(55, 180)"};
    const Band bells{4, 100, 55, 199, "game 3 bells present (4, 100)..(55, 199)"};
    std::vector<Call> calls;
    int y = heights.front();
    calls.push_back({c, 4, y, kRestart, kFull});
    for (size_t pass = 1; pass < heights.size(); ++pass) {
        int target = heights[pass];
        calls.push_back({c, 4, y, kRedraw, climb});
        do {
            if (y < target) ++y;
            if (y > target) --y;
            calls.push_back({c, 4, y, kStep, climb});
        } while (y != target);
    }
    if (gameEight) {
        calls.push_back({c, 4, y, kStep, kFull});
        return calls;
    }
    if (!fallsAtEnd) {
        calls.push_back({c, 4, y, kRedraw, kFull});
        return calls;
    }
    calls.push_back({f, 4, y, 0, kFull});
    calls.push_back({f, 4, y, 0, climb});
    do {
        y += 4;
        calls.push_back({f, 4, y, 0, climb});
    } while (!(y > 140));
    calls.push_back({f, 4, y, 0, bells});
    for (int k = 0; k < 40; ++k) {
        calls.push_back({f, 4, y, 0, bells});
        calls.push_back({b, 4, y - 20, kStep, bells});
    }
    return calls;
}

// Game 4: ZOTTEL3.ANM at (x, 140), NUTS.ANM falling at (x + 12, y) or
// (x + 48, y) and as the pile at (10, 140), KOZOTT.SPR at (x, 148) and
// BELLS.ANM at (x + 40, 120) after a wrong answer.
inline std::vector<Call> GameFour(const std::vector<bool>& right) {
    const std::string z = "ZOTTEL3.ANM", n = "NUTS.ANM", k = "KOZOTT.SPR", b = "BELLS.ANM";
    // The scene presents y = 120..199 while he walks and lies, but the task
    // (y = 0..139) and the rating word (y = 120..140) are presented from
    // pictures without him: what he shows then must lie below them.
    const Band below{0, 141, 319, 199, "game 4 figure: below the task and rating bands"};
    const Band pile{0, 140, 50, 199, "game 4 pile band (0, 140)..(50, 199)"};
    const Band knocked{0, 120, 319, 199, "game 4 knocked-out frames present y = 120..199"};
    const Band ringing{0, 120, 319, 140, "game 4 bells: gone again under the rating band"};
    std::vector<Call> calls;
    int x = 320, target = 200, rights = 0;
    auto pileOf = [&](int count, const Band& band) {
        if (count > 0) calls.push_back({n, 10, 140, 101 + count, band});
    };
    for (bool ok : right) {
        calls.push_back({z, x, 140, kRedraw, below});
        while (x > target) {
            x -= 4;
            calls.push_back({z, x, 140, kStep, below});
            pileOf(rights, pile);
        }
        if (ok) ++rights;
        int nutY = -19;
        do {
            nutY += 4;
            pileOf(ok ? rights - 1 : rights, pile);
            calls.push_back({z, x, 140, kRestart, below});
            if (nutY < 126) calls.push_back({n, x + (ok ? 12 : 48), nutY, kRestart, kFull});
        } while (nutY < (ok ? 126 : 110));
        if (!ok) {
            calls.push_back({z, x, 140, kRestart, below});
            calls.push_back({n, x + 48, 113, kRestart, knocked});
            for (int frame = 0; frame < 20; ++frame) {
                calls.push_back({k, x, 148, 0, below});
                calls.push_back({b, x + 40, 120, kStep, ringing});
                pileOf(rights, pile);
            }
        }
        pileOf(rights, pile);
        target -= 20;
    }
    return calls;
}

// Games 5 and 6: RUNZOTT.ANM at (x, 150), RUNWORM.ANM at (x, 160).
// EnterAnswer presents its text from a picture without the runners, down
// to y + 12 of the entry's centre: the lowest stations (y = 140 in game 5,
// 134 in game 6) reach y = 152, so the runners keep below that.
inline std::vector<Call> GameFive(const std::vector<bool>& right) {
    const std::string r = "RUNZOTT.ANM", w = "RUNWORM.ANM";
    const Band run{0, 153, 319, 199, "games 5 and 6 run below the entries' bands"};
    // The runner that waits is drawn again as it was: a band that cuts
    // through it changes nothing on the screen.
    const Band still{0, 0, 319, 199, "games 5 and 6: the runner that waits"};
    std::vector<Call> calls;
    int fx = -40, ft = 10, wx = -40, wt = 25;
    auto race = [&] {
        calls.push_back({w, wx, 160, kRedraw, run});
        calls.push_back({r, fx, 150, kRedraw, run});
        while (fx < ft) {
            fx += 4;
            calls.push_back({w, wx, 160, kRedraw, still});
            calls.push_back({r, fx, 150, kStep, run});
        }
        while (wx < wt) {
            wx += 4;
            calls.push_back({w, wx, 160, kStep, run});
            calls.push_back({r, fx, 150, kRedraw, still});
        }
    };
    for (bool ok : right) {
        race();
        (ok ? ft : wt) += 60;
    }
    race();
    return calls;
}

}  // namespace figures
