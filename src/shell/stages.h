// The screens between start-up and shutdown.
#pragma once

// Logo, title spelled letter by letter, options screen. Leaves the screen
// black with no song loaded.
void RunIntroStage();
// The game-selection menu, looping over the exercises until the exit corner
// is clicked.
void RunMenuStage();
