// The scene contract between the menu and an exercise: the exercise is
// entered with the screen black, no song loaded and MainFont free, and it
// returns in the same state, with every block it allocated given back.
#pragma once

#include <gtest/gtest.h>

using SceneExercise = void (*)();

// Runs the exercise from the state the menu leaves: the DAC is set to black
// and MainFont freed first; a song still loaded at that point fails the check
// (the caller's setup is wrong). Needs a started machine with the graphics
// library up, the archive open and the shared buffers allocated, as the
// shell has them. After the exercise: the DAC must be black, MainFont free,
// no song buffers held, every song started since the call stopped (when the
// trace is kept), and the heap's free total what it was. An exercise that
// ends the run fails the check.
::testing::AssertionResult KeepsSceneContract(SceneExercise exercise);
