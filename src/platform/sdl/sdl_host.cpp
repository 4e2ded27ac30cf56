#include "platform/sdl/sdl_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>

#include "platform/script.h"
#include "platform/sdl/audio_output.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/display_loss.h"
#include "platform/sdl/environment.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/web.h"
#include "platform/sdl/window.h"

namespace Machine {
namespace {

// An idle pass that does not sleep still leaves this much room for a refresh.
constexpr uint64_t kIdlePassUs = 10000;
// Events are looked at at least this often during a wait, so closing the
// window ends any wait at once. A page cannot be closed from inside; there
// each look is a return to the browser, so it comes once a frame.
constexpr uint64_t kPumpEveryUs = Sdl::Web::kInBrowser ? 16000 : 4000;
// The last part of a precise wait is spun: a sleep may overrun by this much.
constexpr uint64_t kSpinUs = 300;
// A refresh is left for later when the wait would end sooner than this.
constexpr uint64_t kRefreshRoomUs = 3000;

// On a Unix desktop the session names its display. Without one SDL's search
// would only print the failures of each driver, so it is not started.
bool NoDisplayNamed() {
#if defined(__unix__) && !defined(__APPLE__) && !defined(__EMSCRIPTEN__)
    return !Sdl::EnvironmentSet("DISPLAY") && !Sdl::EnvironmentSet("WAYLAND_DISPLAY") &&
           !Sdl::EnvironmentSet("SDL_VIDEODRIVER");
#else
    return false;
#endif
}

// Without a display SDL settles for drawing into memory; a window that nobody
// sees is no window, unless it was asked for by name.
bool WindowlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !Sdl::EnvironmentSet("SDL_VIDEODRIVER") && driver &&
           (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

// SDL itself, shut down after everything that uses it.
struct SdlVideo {
    SdlVideo() = default;
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    bool Open(std::string& error) {
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        Sdl::Web::PrepareSdl();
        if (!NoDisplayNamed() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            open = true;
            Sdl::WatchConnections();
            if (!WindowlessDriver()) return true;
        }
        error = "Zottel needs a display; without one, run `zottel --headless` (see README)";
        return false;
    }
    ~SdlVideo() {
        // The window's connection is gone: nothing of it can be closed (see
        // ~Window). The sound device is already closed by then.
        if (open && !Sdl::DisplayLost()) Sdl::CloseUnlessLost([](void*) { SDL_Quit(); }, nullptr);
    }
    bool open = false;
};

// Passes the host's input on and notes whether any of it is new to the
// machine: a look for input that brought nothing new rests.
class NewsWatch final : public InputSink {
public:
    void Connect(InputSink& input) { input_ = &input; }
    // Whether anything new came since the last call.
    bool TakeNews() { return std::exchange(news_, false); }

    void Key(uint16_t keystroke) override {
        news_ = true;
        input_->Key(keystroke);
    }
    void PointerAt(int x, int y) override {
        news_ = news_ || x != x_ || y != y_;
        x_ = x;
        y_ = y;
        input_->PointerAt(x, y);
    }
    PressTaken Press() override {
        const PressTaken taken = input_->Press();
        news_ = news_ || taken != PressTaken::No;
        return taken;
    }
    void Shot(const std::string& name) override { input_->Shot(name); }
    void Line(std::string_view text) override { input_->Line(text); }

private:
    InputSink* input_ = nullptr;
    bool news_ = false;
    int x_ = 0, y_ = 0;  // where the machine's pointer starts
};

class SdlHost final : public Host {
public:
    SdlHost(ScriptRunner script, bool seedGiven)
        : script_(std::move(script)), seedGiven_(seedGiven) {}
    bool Open(const Options& options, const HostOptions& hostOptions, std::string& error);

    uint64_t NowUs() override { return clock_.NowUs(); }
    uint32_t ClockSeed() override {
        return seedGiven_ ? CurrentOptions().Seed : Sdl::DosTimeOfDay();
    }
    void Idle(IdleReason reason) override;
    void WaitUntil(uint64_t until) override;
    void WaitForRetrace(uint64_t due) override;
    void DisplayChanged() override;
    bool PlaysSound() const override { return audio_.IsOpen(); }
    void Attached(InputSink& input) override;

private:
    void Service(uint64_t deadline, bool show = false);
    void PumpEvents();
    void Handle(const SDL_Event& event);
    void HandleKey(const SDL_KeyboardEvent& key);
    void HandleWindow(const SDL_WindowEvent& window);
    void PointerAt(int windowX, int windowY);
    bool ScriptDrivesPointer() const { return script_.Loaded() && !script_.Finished(); }
    uint64_t WakeUs() const;
    bool RefreshDue(uint64_t now, uint64_t deadline) const;
    void Rest(uint64_t until);

    SdlVideo sdl_;
    Sdl::Clock clock_;
    Sdl::Window window_;
    Sdl::AudioOutput audio_;
    ScriptRunner script_;
    NewsWatch input_;
    bool seedGiven_ = false;
    bool quit_ = false;
    bool cursorShown_ = true;
    uint64_t lastRefreshUs_ = 0;
    uint64_t lastPumpUs_ = 0;
};

bool SdlHost::Open(const Options& options, const HostOptions& hostOptions, std::string& error) {
    if (!sdl_.Open(error)) return false;
    if (!window_.Open(hostOptions.SquarePixels, hostOptions.Fullscreen, error)) return false;
    Sdl::WatchDisplay(window_.Handle());
    // A page shows the icons of its manifest; a canvas has none of its own.
    if constexpr (!Sdl::Web::kInBrowser) window_.SetIcon(options.DataDir + "/icons/zottel-64.png");
    // Keys are read as keys: no text input, so no input method pops up.
    SDL_StopTextInput();
    audio_.Open(clock_);
    return true;
}

void SdlHost::Attached(InputSink& input) {
    input_.Connect(input);
    audio_.Start();
}

// A look for input rests until the next tick or input, unless this pass
// brought some. Input queued before it is not what the program looks for
// (keys while it waits for a click), or it would not have looked: resting
// only when nothing at all is queued spun without end there, and in a page,
// where the rest is the program's only yield, froze it.
void SdlHost::Idle(IdleReason reason) {
    input_.TakeNews();
    Service(NowUs() + kIdlePassUs);
    script_.Run(reason, input_);
    if (reason == IdleReason::Input && !input_.TakeNews() && !BriefIdle())
        Rest(WakeUs());
    else if (reason == IdleReason::Ticks)
        WaitUntil(NextTickUs());
}

void SdlHost::WaitUntil(uint64_t until) {
    for (uint64_t now = NowUs(); now < until; now = NowUs()) {
        if (now - lastPumpUs_ >= kPumpEveryUs || RefreshDue(now, until)) {
            Service(until);
            now = NowUs();
        }
        if (now + kSpinUs < until) Sdl::SleepUs(std::min(until - now - kSpinUs, kPumpEveryUs));
    }
}

// A page's retrace is the browser's next frame: what changed is shown now,
// and the wait ends when the browser has drawn it (a fade's steps each take
// one frame, as on a monitor).
void SdlHost::WaitForRetrace(uint64_t due) {
    if constexpr (!Sdl::Web::kInBrowser) {
        WaitUntil(due);
    } else {
        Service(due, true);
        Sdl::Web::AwaitFrame();
    }
}

void SdlHost::DisplayChanged() {
    window_.Show();
    lastRefreshUs_ = NowUs();
}

// A wait shorter than a look for events (a page's) still shows what changed
// once a frame: a fade's steps each come in a wait of their own.
bool SdlHost::RefreshDue(uint64_t now, uint64_t deadline) const {
    return now - lastRefreshUs_ >= window_.RefreshIntervalUs() && now + kRefreshRoomUs <= deadline;
}

// Events, due timer ticks, a refresh when asked for or when one is due and
// the wait leaves room for it, then the sound.
void SdlHost::Service(uint64_t deadline, bool show) {
    PumpEvents();
    DeliverDueTicks();
    const uint64_t now = NowUs();
    show = show || RefreshDue(now, deadline);
    // Only a pass that draws leaves the sound's feed until the browser has
    // drawn: waiting for a frame that never changes wakes its compositor.
    const bool drawn = show && window_.ShowPending();
    if (show) {
        lastRefreshUs_ = now;
        window_.Show();
    }
    audio_.Pace(now, drawn);
}

void SdlHost::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    lastPumpUs_ = NowUs();
    if (quit_) throw ProgramEnd{0};
    if (Sdl::DisplayLost()) {
        std::fputs("zottel: the display went away; the game ended\n", stderr);
        Trace("error display lost");
        throw ProgramEnd{Sdl::kDisplayLostExit};
    }
}

// A program waiting for input has nothing to do before the next timer tick,
// unless it drew something that is not shown yet. Input wakes it at once.
uint64_t SdlHost::WakeUs() const {
    const uint64_t tick = NextTickUs();
    if (!window_.ShowPending()) return tick;
    return std::min(tick, lastRefreshUs_ + window_.RefreshIntervalUs());
}

// Sleeps until then, or until the first event.
void SdlHost::Rest(uint64_t until) {
    const uint64_t now = NowUs();
    if (until <= now) return;
    if constexpr (Sdl::Web::kInBrowser) {
        // The page wakes the program early when input comes. Rounded up to
        // the browser's whole milliseconds, as below.
        Sdl::Web::Yield((until - now + 999) / 1000 * 1000);
        PumpEvents();
        return;
    }
    // Rounded up: waking a little late costs nothing here, waking early
    // would only loop.
    const auto ms = static_cast<int>((until - now + 999) / 1000);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms)) {
        Handle(event);
        PumpEvents();
    }
}

void SdlHost::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_KEYDOWN:
            HandleKey(event.key);
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(event.window);
            break;
        case SDL_RENDER_TARGETS_RESET:
            window_.Invalidate();
            break;
        case SDL_MOUSEMOTION:
            PointerAt(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            PointerAt(event.button.x, event.button.y);
            if (event.button.button == SDL_BUTTON_LEFT && !ScriptDrivesPointer()) input_.Press();
            break;
        default:
            break;
    }
}

void SdlHost::HandleKey(const SDL_KeyboardEvent& key) {
    const SDL_Keysym& k = key.keysym;
    const bool enter = k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER;
    if (k.scancode == SDL_SCANCODE_F11 || (enter && (k.mod & KMOD_ALT))) {
        if (!key.repeat) window_.ToggleFullscreen();
        return;
    }
    // Held keys repeat, as the BIOS's typematic repeat did.
    if (const uint16_t keystroke = Sdl::KeystrokeFor(k.scancode, k.sym, k.mod))
        input_.Key(keystroke);
}

void SdlHost::HandleWindow(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            window_.Invalidate();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        default:
            break;
    }
}

// The program's pointer goes where the host's pointer is (the machine turns
// the change into motion counts); over the picture only the program's own
// pointer is seen.
void SdlHost::PointerAt(int windowX, int windowY) {
    const bool over = window_.OnPicture(windowX, windowY);
    if (over == cursorShown_) {
        SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
        cursorShown_ = !over;
    }
    // While a script runs, its own positions count, not wherever the host
    // pointer happens to rest.
    if (ScriptDrivesPointer()) return;
    const Sdl::Point pixel = window_.PicturePixelAt(windowX, windowY);
    input_.PointerAt(pixel.X, pixel.Y);
}

}  // namespace

std::unique_ptr<Host> CreateSdlHost(const Options& options, const HostOptions& hostOptions,
                                    std::string& error) {
    ScriptRunner script;
    if (!hostOptions.ScriptPath.empty() &&
        !script.Load(hostOptions.ScriptPath, options.ShotsDir, error))
        return nullptr;
    auto host = std::make_unique<SdlHost>(std::move(script), hostOptions.SeedGiven);
    if (!host->Open(options, hostOptions, error)) return nullptr;
    return host;
}

}  // namespace Machine
