// The game's character codes (src/zar/charset.h: one byte a character, as
// the fonts index their glyphs), from and to the PO files' UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace assetc {

// The UTF-8 text as game codes. Throws AssetError naming where and the
// character that has no code.
std::string ToGameCodes(const std::string& utf8, const std::string& where);

// The character a code stands for (0 for a code that stands for none).
char32_t CharacterOf(uint8_t code);

// The game codes as UTF-8, for messages.
std::string ToUtf8(const std::string& codes);

// "U+0142" for messages.
std::string CodePointName(char32_t character);

}  // namespace assetc
