// The exercises the menu offers. Each is entered with the screen black, no
// song loaded and MainFont free, and returns in the same state.
#pragma once

void RunGame1();  // missing-number equations
