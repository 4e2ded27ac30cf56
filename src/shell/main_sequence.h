// The program: start-up checks, the shared buffers, the intro and the menu,
// and the shutdown. Ends the run through EndProgram.
#pragma once

[[noreturn]] void RunProgram();
