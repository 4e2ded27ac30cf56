// Game 7's task lines ("LINES.TXT") as the scene reads them: each of the nine
// pairs read, judged playable or not, filled in digit by digit and drawn
// centred in the scene's font (the built FONT2.FNT).
#include <string>

#include "archive/archive.h"
#include "fuzz_support.h"
#include "games/entry.h"
#include "games/game7.h"
#include "games/push.h"
#include "graphics/graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Fuzz::StartWithArchive(Fuzz::BuildArchive({{"FONT2.FNT", Fuzz::BuiltResource("FONT2.FNT")},
                                                    {"LINES.TXT", Fuzz::Bytes(data, size)}}))) {
        Fuzz::Stop();
        return 0;
    }
    Fuzz::Guarded([] {
        if (!LoadFont(MainFont, "FONT2.FNT", 0)) return;
        for (int16_t d = 1; d <= kLinePairs; ++d) {
            LinePair pair = ReadLinePair(d);
            DrawStringCentered(kPushTextX, 90, MainFont, pair.Solution);
            if (!CanBePlayed(pair)) continue;
            for (char digit = '0'; FillFirstPlace(pair.Task, digit);
                 digit = digit == '9' ? '0' : digit + 1)
                DrawStringCentered(kPushTextX, 90, MainFont, pair.Task);
        }
        FreeFont(MainFont);
    });
    Fuzz::Stop();
    return 0;
}
