// The exercises the menu offers, and the two options of the menu that they
// read. Each exercise is entered with the screen black, no song loaded and
// MainFont free, and returns in the same state.
#pragma once

// Run-wide, false at start; toggled by the menu ("normal" / "experte",
// "zeit aus" / "zeit ein") and only read by the exercises.
extern bool ExpertMode;
extern bool TimedMode;

void RunGame1();  // missing-number equations
void RunGame2();  // equations from three numbers
void RunGame3();  // missing numbers in a sum grid
void RunGame4();  // fraction arithmetic
void RunGame5();  // ring of plus and minus steps
void RunGame6();  // steps to a centre number
void RunGame7();  // fill-in lines from a text file
void RunGame8();  // sum grid by swapping

// Every state of the exercises and of the kit they share back to program
// start (tests).
void ResetExercises();
