// The game's character codes, as its texts (LANG_XX.TXT) and fonts hold them:
// one byte a character. 0x20..0x7E are ASCII, 0xA0..0xFF the Latin-1
// letters; 0x80..0x9F the letters of the other languages' alphabets that
// Latin-1 lacks (Polish, Turkish). Pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Zar {

// The character a code stands for (0 for a code that stands for none).
char32_t CharacterOf(uint8_t code);
// The code of a character, or -1 for one the game has no code for.
int GameCodeOf(char32_t character);
// Game codes as UTF-8; a code that stands for no character as "?".
std::string GameCodesToUtf8(std::string_view codes);

}  // namespace Zar
