// What the program asks of its resources, in one place: every resource it
// opens, and every text it draws in each font with the room it has there.
// The compiler checks each built font against this list, and the tests check
// the archive against it.
#pragma once

#include <string>
#include <vector>

namespace assetc {

// Every resource name the program opens, as the archive stores it.
const std::vector<std::string>& RequiredResources();

struct DrawnText {
    std::string Text;
    const char* Where;
    int MaxInkWidth = 0;  // 0: no limit of its own
    bool Spoken = false;  // a word the child reads: translated (po/)
};

struct FontRequirements {
    const char* Font;
    std::vector<DrawnText> Texts;
    int MaxGlyphHeight;  // tallest glyph, descenders included
    int MaxDigitHeight;  // rows of the digits' glyphs
    // Widths that the program's layout assumes (a character and its
    // glyph width), e.g. game 4's fraction line.
    std::vector<std::pair<char, int>> FixedWidths;
};

const std::vector<FontRequirements>& FontsAndTexts();

}  // namespace assetc
