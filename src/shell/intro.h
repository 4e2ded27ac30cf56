// State of the intro stage: the logo, the title spelled letter by letter and
// the options screen (music, effects, start).
#pragma once

#include <cstdint>
#include <string>

#include "graphics/graphics.h"

// The options screen's own font, held from the title to the end of the stage.
extern Font OptionFont;
// The letters of the two title lines spelled so far.
extern std::string FirstTitleLine, SecondTitleLine;
// Item of the last click on the options screen: 1 music, 2 effects, 3 start,
// 0 none.
extern int16_t ChosenOption;

// The state at program start (tests); the font is forgotten, not released.
void ResetIntro();
