/*
 * Shows the machine's video memory through its palette in a window, by one of two paths chosen
 * when it opens: an SDL renderer with textures or, if there is no renderer but the page has a 2D
 * canvas, a picture computed in memory. Open has to succeed before the drawing and layout methods
 * are used. Show compares the machine's mode, memory and DAC with its copies of what was last
 * shown, and draws only on a difference or when marked stale. Drawing and pointer lookups share
 * the one rectangle that Layout computes, so a change of size must go through Invalidate.
 */
#include "platform/sdl/window.h"

#ifndef ZOTTEL_NO_PNG
#include <png.h>
#endif

#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "platform/sdl/display_loss.h"
#include "platform/sdl/web.h"

namespace Machine::Sdl {
namespace {

// The machine's frames come no faster than the VGA's; showing more would
// only cost time.
uint64_t RefreshIntervalFor(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    // SDL reports a rate of 0 when it does not know it; that would divide by zero below, so it
    // counts as a failure and the VGA's own frame time is used.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return kVgaFrameUs;
    // The longer period wins: 60 Hz gives 16666 us and is kept, while 144 Hz would give 6944 us
    // and is raised to the VGA's frame.
    return std::max<uint64_t>(kVgaFrameUs, 1000000 / static_cast<uint64_t>(mode.refresh_rate));
}

Size StartSize(bool squarePixels) {
    // These bounds stand in when SDL cannot report the first display's usable area, as the result
    // of the call is not checked.
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    return InitialWindowSize({usable.w, usable.h}, squarePixels);
}

SDL_Renderer* CreateRenderer(SDL_Window* window) {
    // Presenting must never wait for the monitor: the program's own waits
    // (1 ms speaker steps among them) keep the time.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // A renderer that can draw into textures comes first, because the sharp stage needs one. Any
    // other will still do: Draw then goes without that stage.
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE)) return r;
    return SDL_CreateRenderer(window, -1, 0);
}

}  // namespace

Window::~Window() {
    // On a display that went away SDL would wait for ever for the server to
    // confirm; the process ends soon, and SDL still holds all of it.
    if (DisplayLost()) return;
    CloseUnlessLost(
        [](void* parts) {
            auto& window = *static_cast<Window*>(parts);
            // Textures go before their renderer, since destroying the renderer frees them too and
            // would leave these pointers dangling. Each part is tested because a failed Open
            // leaves some of them null.
            if (window.sharp_) SDL_DestroyTexture(window.sharp_);
            if (window.frame_) SDL_DestroyTexture(window.frame_);
            if (window.renderer_) SDL_DestroyRenderer(window.renderer_);
            if (window.window_) SDL_DestroyWindow(window.window_);
        },
        this);
}

// Each step runs only if the one before it worked, so a single test further down catches every
// failure. Parts already made are left to the destructor.
bool Window::Open(bool squarePixels, bool fullscreen, std::string& error) {
    squarePixels_ = squarePixels;
    const Size size = StartSize(squarePixels);
    const uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                           (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow("Zottel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.Width,
                               size.Height, flags);
    if (window_ && Web::WebGLKnown()) renderer_ = CreateRenderer(window_);
    if (renderer_) {
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                   kPictureWidth, kPictureHeight);
    } else if (window_ && Web::CanvasOpen()) {
        // A browser without WebGL (the page's SDL has no other renderer).
        soft_ = true;
    }
    // Either the frame texture or the canvas must be ready by now; Draw relies on one of them
    // without testing again.
    if (!frame_ && !soft_) {
        const char* why = SDL_GetError();
        error = std::string("cannot open a window: ") + (*why ? why : "no WebGL, no 2D canvas");
        Web::NoPicture();
        return false;
    }
    if (frame_) SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    SDL_SetWindowMinimumSize(window_, kPictureWidth,
                             squarePixels ? kPictureHeight : kTallPictureHeight);
    refreshUs_ = RefreshIntervalFor(window_);
    // Layout needs squarePixels_, soft_ and the renderer, so it comes after all of them are
    // settled.
    Layout();
    return true;
}

#ifdef ZOTTEL_NO_PNG
// The page shows its own icons.
void Window::SetIcon(const std::string&) {}
#else
// Any failure just returns, and the window keeps the icon it had.
void Window::SetIcon(const std::string& pngPath) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, pngPath.c_str())) return;
    // Set after the header is read, because that read fills in the format itself. From here libpng
    // converts whatever the file holds to four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    // An icon, not a picture: anything larger than this is not ours.
    if (image.width > 512 || image.height > 512) {
        // Leaving between the two read calls means freeing libpng's state by hand; the finishing
        // call does it by itself.
        png_image_free(&image);
        return;
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    // The surface borrows the pixels of rgba instead of copying them, so it must be freed before
    // the vector goes.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}
#endif

void Window::Invalidate() {
    Layout();
    // Layout may have made a new, empty sharp texture, so the next Show has to draw even if the
    // machine's screen is the same.
    stale_ = true;
}

void Window::ToggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The switch can change the display's mode, and with it the refresh rate.
    refreshUs_ = RefreshIntervalFor(window_);
    Invalidate();
}

// The one-byte mode is compared first as the cheapest test. The palette needs its own comparison,
// because a fade changes only the DAC and leaves video memory as it was.
bool Window::ScreenChanged() const {
    return VideoMode() != shownMode_ ||
           std::memcmp(VideoMemory(), shownMemory_.data(), shownMemory_.size()) != 0 ||
           std::memcmp(Dac(), shownDac_.data(), shownDac_.size()) != 0;
}

bool Window::ShowPending() const {
    return stale_ || ScreenChanged();
}

void Window::Show() {
    if (!ShowPending()) return;
    shownMode_ = VideoMode();
    std::memcpy(shownMemory_.data(), VideoMemory(), shownMemory_.size());
    std::memcpy(shownDac_.data(), Dac(), shownDac_.size());
    Draw();
    stale_ = false;
    if constexpr (Web::kInBrowser) {
        // With all 768 palette bytes at zero every pixel is black whatever memory holds, so the
        // DAC is searched and not the pixels.
        const bool lit = shownMode_ == 0x13 && std::any_of(shownDac_.begin(), shownDac_.end(),
                                                           [](uint8_t v) { return v != 0; });
        Web::FramePresented(lit);
    }
}

Size Window::OutputSize() const {
    Size output;
    if (soft_)
        Web::CanvasSize(output.Width, output.Height);
    else
        SDL_GetRendererOutputSize(renderer_, &output.Width, &output.Height);
    return output;
}

void Window::Layout() {
    const Size output = OutputSize();
    picture_ = FitPicture(output, squarePixels_, Web::kInBrowser ? Scaling::Fill : Scaling::Whole);
    if (soft_) {
        softPicture_.Layout(output, picture_);
        return;
    }
    const Size sharp = SharpStage(picture_);
    // An unchanged size keeps the texture. Testing sharp_ as well means that a creation that
    // failed is tried again at the next layout.
    if (sharp_ && sharp == sharpSize_) return;
    if (sharp_) SDL_DestroyTexture(sharp_);
    sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                               sharp.Width, sharp.Height);
    sharpSize_ = sharp;
    // Without render targets the picture is drawn in one nearest-neighbour
    // step: still sharp, only the row heights differ by one at 4:3.
    if (sharp_) SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
}

void Window::Draw() {
    RenderScreenRgb(rgb_.data());
    if (soft_) {
        softPicture_.Draw(rgb_.data());
        const Size size = softPicture_.OutputSize();
        Web::CanvasPut(softPicture_.Rgba(), size.Width, size.Height);
        return;
    }
    // The last argument is the length of a row in bytes: 320 pixels of three bytes make 960.
    SDL_UpdateTexture(frame_, nullptr, rgb_.data(), kPictureWidth * 3);
    if (sharp_ && SDL_SetRenderTarget(renderer_, sharp_) == 0) {
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
        // Back to the window; otherwise the clearing and the final copy would go into the texture.
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Clears the whole output, which also paints the black borders around the picture.
    SDL_RenderClear(renderer_);
    const SDL_Rect to{picture_.X, picture_.Y, picture_.Width, picture_.Height};
    SDL_RenderCopy(renderer_, sharp_ ? sharp_ : frame_, nullptr, &to);
    SDL_RenderPresent(renderer_);
}

// On a high-density display the output has more pixels than the window has units: with a window
// 800 wide and an output of 1600, x 400 becomes 800. Multiplying before dividing keeps the
// precision, and the lower bound of 1 prevents a division by zero.
Point Window::ToOutput(int windowX, int windowY) const {
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const Size output = OutputSize();
    return {windowX * output.Width / std::max(windowW, 1),
            windowY * output.Height / std::max(windowH, 1)};
}

Point Window::PicturePixelAt(int windowX, int windowY) const {
    return PicturePixel(picture_, ToOutput(windowX, windowY));
}

bool Window::OnPicture(int windowX, int windowY) const {
    return Contains(picture_, ToOutput(windowX, windowY));
}

}  // namespace Machine::Sdl
