// The X server can go away under a running window: killed, or a remote
// session dropped. Xlib would then end the process on the spot, from inside
// whichever call noticed it, while the sound thread still plays. Instead the
// loss is noted here, Xlib's later calls return at once, and the host ends
// the run in order (sound device first, then the trace and the recording).
#pragma once

#include <SDL2/SDL_video.h>

namespace Machine::Sdl {

// The exit code of a run whose display went away.
constexpr int kDisplayLostExit = 6;

// Called once SDL's video is up, before a window opens: from then on a loss
// ends the process at once with the line and the exit code below, and X's
// protocol errors are ignored (X11 only; elsewhere these do nothing).
void WatchConnections();
// Once the window is open: a loss of its display is only noted, for the
// host to end the run in order.
void WatchDisplay(SDL_Window* window);
// True once the display's connection broke.
bool DisplayLost();
// Runs close(parts), which closes the window's parts through SDL. Closing,
// SDL waits for the server's answers, and on a display that goes away
// meanwhile Xlib would wait for ever: close is then left at once and false
// returned (nothing of the display may be used after that). close must hold
// nothing that needs destroying when it is left that way.
bool CloseUnlessLost(void (*close)(void* parts), void* parts);

}  // namespace Machine::Sdl
