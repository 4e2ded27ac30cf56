// Answer entry and centred text, shared by the scenes.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/graphics.h"

// Draws text into the back buffer centred on (x, y): width and height are
// halved as unsigned numbers. Presents nothing.
void DrawStringCentered(int16_t x, int16_t y, const Font& font, std::string_view text);

// Lets the child type a number of the given count of digits: shows the
// prompt and one "?" per digit centred on (x, y), fills the placeholders
// from the left with the digits typed (every other key is ignored; there is
// no correction and no confirmation), and returns the number, leading zeros
// allowed. In timed mode the clock runs and, after 101 idle passes, the
// entry gives up and returns 0; TimeoutCount then says so. Leaves the back
// buffer holding the background with the entry text (and the clock) on it.
// A count of digits below 1 is taken as 1.
int16_t EnterAnswer(int16_t x, int16_t y, int16_t digits, const Font& font,
                    std::string_view prompt);
