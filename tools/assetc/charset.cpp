#include "charset.h"

#include <cstdio>

#include "error.h"
#include "zar/charset.h"

namespace assetc {
namespace {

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
        int code = Zar::GameCodeOf(c);
        if (code < 0) {
            Refuse(where, "\"" + utf8 + "\" holds " + CodePointName(c) +
                              ", which has no game code (src/zar/charset.cpp)");
        }
        codes += static_cast<char>(code);
    }
    return codes;
}

std::string ToUtf8(const std::string& codes) {
    return Zar::GameCodesToUtf8(codes);
}

char32_t CharacterOf(uint8_t code) {
    return Zar::CharacterOf(code);
}

}  // namespace assetc
