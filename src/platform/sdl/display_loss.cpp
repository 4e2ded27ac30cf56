#include "platform/sdl/display_loss.h"

#include <SDL2/SDL_syswm.h>

#include <atomic>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>

#include <csignal>
#endif

namespace Machine::Sdl {
namespace {

std::atomic<bool> lost{false};

#if defined(SDL_VIDEO_DRIVER_X11)
// SDL loads Xlib itself, so its functions are looked up where SDL loaded them.
using IoErrorHandler = int (*)(Display*);
using IoErrorExitHandler = void (*)(Display*, void*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using SetIoErrorExitHandler = void (*)(Display*, IoErrorExitHandler, void*);

int NoteLoss(Display*) {
    lost = true;
    return 0;
}
// Called by Xlib instead of exit(): returning leaves the display marked
// broken, and every later call on it returns at once.
void StayAlive(Display*, void*) {
    lost = true;
}
#endif

}  // namespace

void WatchDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return;
    auto setHandler = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    // Xlib 1.7 and later; an older one still ends the process.
    auto setExitHandler =
        reinterpret_cast<SetIoErrorExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
    if (setHandler && setExitHandler) {
        // A write to the server's closed socket must come back as an error
        // for Xlib to see, not end the process.
        std::signal(SIGPIPE, SIG_IGN);
        setHandler(NoteLoss);
        setExitHandler(info.info.x11.display, StayAlive, nullptr);
    }
    dlclose(xlib);
#else
    (void)window;
#endif
}

bool DisplayLost() {
    return lost;
}

}  // namespace Machine::Sdl
