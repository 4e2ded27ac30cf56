#include "games/entry.h"

#include <algorithm>
#include <string>

#include "devices/runtime/runtime.h"
#include "games/kit.h"
#include "graphics/screen.h"

namespace {

constexpr size_t kLongestText = 255;

// Screen arithmetic in 16 bits, wrapping as the rest of the picture code does.
int16_t Offset(int16_t value, int32_t delta) {
    return static_cast<int16_t>(static_cast<uint16_t>(value + delta));
}

// Draws prompt + answer centred on (x, y) and presents its rectangle, which
// reaches a whole font height + 2 below the centre line, so a band below the
// text is refreshed from the back buffer too.
void ShowEntryText(int16_t x, int16_t y, const Font& font, const std::string& text) {
    const int16_t left = CenteredLeft(x, font, text);
    const int16_t right = Offset(x, x - left);
    const int16_t top = Offset(y, -HalfHeight(font));
    DrawString(left, top, font, text);
    PresentRect(Offset(left, -2), Offset(top, -1), Offset(right, 2),
                Offset(y, static_cast<uint16_t>(font.Height) + 2));
}

}  // namespace

void DrawStringCentered(int16_t x, int16_t y, const Font& font, std::string_view text) {
    DrawString(CenteredLeft(x, font, text), Offset(y, -HalfHeight(font)), font, text);
}

int16_t EnterAnswer(int16_t x, int16_t y, int16_t digits, const Font& font,
                    std::string_view prompt) {
    const std::string shownPrompt(prompt.substr(0, kLongestText - 1));
    const size_t places = std::clamp<size_t>(digits < 1 ? 1 : static_cast<size_t>(digits), 1,
                                             kLongestText - shownPrompt.size());
    std::string answer(places, '?');
    DrawBackground();
    ShowEntryText(x, y, font, shownPrompt + answer);
    StartEntryClock();
    for (;;) {
        const uint8_t key = WaitForDigit();
        if (key == 0) break;
        answer[answer.find('?')] = static_cast<char>(key);
        DrawBackground();
        ShowEntryText(x, y, font, shownPrompt + answer);
        if (answer.find('?') == std::string::npos) break;
    }
    return TextToNumber(answer);
}
