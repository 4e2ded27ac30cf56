/*
 * Converts between one-byte game codes and Unicode characters; both directions share kExtra, where
 * a letter's position plus 0x80 is its code, while outside that table code and character are the
 * same number.
 */
#include "zar/charset.h"

#include <array>

namespace Zar {
namespace {

constexpr uint8_t kExtraFirst = 0x80;
// Codes 0x80 onwards, in this order. Append only: a code once given stays.
constexpr std::array<char32_t, 22> kExtra = {
    U'ą', U'ć', U'ę', U'ł', U'ń', U'ś', U'ź', U'ż', U'Ą', U'Ć', U'Ę',
    U'Ł', U'Ń', U'Ś', U'Ź', U'Ż', U'ğ', U'Ğ', U'ı', U'İ', U'ş', U'Ş',
};
// The table must end before 0xA0, where the Latin-1 codes begin; 22 of its 32 places are taken.
static_assert(kExtra.size() <= 0xA0 - kExtraFirst);

}  // namespace

char32_t CharacterOf(uint8_t code) {
    if (code >= 0x20 && code < 0x7F) return code;
    if (code >= 0xA0) return code;
    // Codes 0x96 to 0x9F have no letter yet and fall through to 0, as do 0x7F and the codes below
    // 0x20.
    if (code >= kExtraFirst && code - kExtraFirst < static_cast<int>(kExtra.size()))
        return kExtra[code - kExtraFirst];
    return 0;
}

int GameCodeOf(char32_t character) {
    if (character >= 0x20 && character < 0x7F) return static_cast<int>(character);
    if (character >= 0xA0 && character <= 0xFF) return static_cast<int>(character);
    // U'ł' is at position 3, so its code is 0x83.
    for (size_t i = 0; i < kExtra.size(); ++i)
        if (kExtra[i] == character) return kExtraFirst + static_cast<int>(i);
    return -1;
}

std::string GameCodesToUtf8(std::string_view codes) {
    std::string utf8;
    for (char code : codes) {
        char32_t c = CharacterOf(static_cast<uint8_t>(code));
        if (c == 0) c = U'?';
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            // U+0142 (ł) becomes 0xC5 0x82: the upper bits go into the lead byte, the low six into
            // the second.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

}  // namespace Zar
