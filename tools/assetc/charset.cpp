#include "charset.h"

#include <array>
#include <cstdio>

#include "error.h"

namespace assetc {
namespace {

constexpr uint8_t kExtraFirst = 0x80;
// Codes 0x80 onwards, in this order. Append only: a code once given stays.
constexpr std::array<char32_t, 22> kExtra = {
    U'ą', U'ć', U'ę', U'ł', U'ń', U'ś', U'ź', U'ż', U'Ą', U'Ć', U'Ę',
    U'Ł', U'Ń', U'Ś', U'Ź', U'Ż', U'ğ', U'Ğ', U'ı', U'İ', U'ş', U'Ş',
};
static_assert(kExtra.size() <= 0xA0 - kExtraFirst);

char32_t ExtraAt(size_t index) {
    return index < kExtra.size() ? kExtra[index] : 0;
}

int CodeOf(char32_t character) {
    if (character >= 0x20 && character < 0x7F) return static_cast<int>(character);
    if (character >= 0xA0 && character <= 0xFF) return static_cast<int>(character);
    for (size_t i = 0; ExtraAt(i); ++i)
        if (ExtraAt(i) == character) return kExtraFirst + static_cast<int>(i);
    return -1;
}

// Decodes one UTF-8 sequence at text[at]; returns 0 for a broken one.
char32_t Decode(const std::string& text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(at);
    int more = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : -1;
    if (more < 0 || at + static_cast<size_t>(more) >= text.size()) return 0;
    char32_t c = more == 0 ? lead : more == 1 ? (lead & 0x1F) : (lead & 0x0F);
    for (int i = 1; i <= more; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    at += static_cast<size_t>(more) + 1;
    return c;
}

}  // namespace

std::string CodePointName(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

std::string ToGameCodes(const std::string& utf8, const std::string& where) {
    std::string codes;
    for (size_t at = 0; at < utf8.size();) {
        char32_t c = Decode(utf8, at);
        if (c == 0) Refuse(where, "\"" + utf8 + "\" is not UTF-8");
        int code = CodeOf(c);
        if (code < 0) {
            Refuse(where, "\"" + utf8 + "\" holds " + CodePointName(c) +
                              ", which has no game code (tools/assetc/charset.cpp)");
        }
        codes += static_cast<char>(code);
    }
    return codes;
}

std::string ToUtf8(const std::string& codes) {
    std::string utf8;
    for (char code : codes) {
        char32_t c = CharacterOf(static_cast<uint8_t>(code));
        if (c == 0) c = U'?';
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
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

char32_t CharacterOf(uint8_t code) {
    if (code >= 0x20 && code < 0x7F) return code;
    if (code >= 0xA0) return code;
    if (code >= kExtraFirst) return ExtraAt(code - kExtraFirst);
    return 0;
}

}  // namespace assetc
