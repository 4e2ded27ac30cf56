#include "platform/sdl/display_loss.h"

#include <SDL2/SDL_syswm.h>

#include <atomic>
#include <csetjmp>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#endif

namespace Machine::Sdl {
namespace {

std::atomic<bool> lost{false};

#if defined(SDL_VIDEO_DRIVER_X11)
// True once the window's connection has Xlib's exit handler below.
std::atomic<bool> survivable{false};

// SDL loads Xlib itself, so its functions are looked up where SDL loaded them.
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using IoErrorHandler = int (*)(Display*);
using IoErrorExitHandler = void (*)(Display*, void*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using SetIoErrorExitHandler = void (*)(Display*, IoErrorExitHandler, void*);

template <typename Function>
Function XlibFunction(const char* name) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return nullptr;
    auto function = reinterpret_cast<Function>(dlsym(xlib, name));
    dlclose(xlib);  // SDL keeps it loaded
    return function;
}

// A server that is going away answers the requests still on their way with
// errors (a drawable already gone) before it closes the connection; Xlib's
// default would end the process for each. SDL sets handlers of its own
// around the calls whose errors it expects.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// While SDL closes the window and itself. A loss noticed then cannot be
// returned from: SDL's wait for the window to be unmapped would wait for
// ever, and SDL's second connection to the server has Xlib's usual exit.
bool closing = false;
std::jmp_buf leaveClosing;

int NoteLoss(Display*) {
    lost = true;
    if (closing) std::longjmp(leaveClosing, 1);
    if (!survivable) {
        // Lost while the window opens: nothing runs yet (no sound, no
        // output written), so the end can come here and now.
        static const char kMessage[] = "zottel: the display went away; the game ended\n";
        [[maybe_unused]] const auto written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
        _exit(kDisplayLostExit);
    }
    return 0;
}

// Called by Xlib instead of exit(): returning leaves the display marked
// broken, and every later call on it returns at once.
void StayAlive(Display*, void*) {
    lost = true;
}
#endif

}  // namespace

void WatchConnections() {
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "x11") != 0) return;
    auto setErrorHandler = XlibFunction<SetErrorHandler>("XSetErrorHandler");
    auto setHandler = XlibFunction<SetIoErrorHandler>("XSetIOErrorHandler");
    if (!setErrorHandler || !setHandler) return;
    // A write to the server's closed socket must come back as an error for
    // Xlib to see, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    setErrorHandler(IgnoreError);
    setHandler(NoteLoss);
#endif
}

void WatchDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // Xlib 1.7 and later; with an older one a loss still ends the process.
    if (auto setExitHandler = XlibFunction<SetIoErrorExitHandler>("XSetIOErrorExitHandler")) {
        setExitHandler(info.info.x11.display, StayAlive, nullptr);
        survivable = true;
    }
#else
    (void)window;
#endif
}

bool DisplayLost() {
    return lost;
}

bool CloseUnlessLost(void (*close)(void* parts), void* parts) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (setjmp(leaveClosing) != 0) {
        closing = false;
        return false;
    }
    closing = true;
    close(parts);
    closing = false;
#else
    close(parts);
#endif
    return !lost;
}

}  // namespace Machine::Sdl
