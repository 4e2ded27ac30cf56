// The desktop window that plays the part of the VGA monitor: it shows video
// memory through the DAC, scaled sharp and letterboxed.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/soft_picture.h"

namespace Machine::Sdl {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // Needs SDL's video subsystem. On failure, error says why in one line.
    bool Open(bool squarePixels, bool fullscreen, std::string& error);
    // The icon from a PNG file; without it the window keeps the desktop's.
    void SetIcon(const std::string& pngPath);
    void ToggleFullscreen();
    // The window was resized or uncovered: the next Show draws even if the
    // machine's screen has not changed.
    void Invalidate();
    // Draws the machine's screen when it changed since the last call.
    void Show();
    // Whether the next Show would draw.
    bool ShowPending() const;
    // Time between two refreshes at the display's rate, at most the VGA's 70 Hz.
    uint64_t RefreshIntervalUs() const { return refreshUs_; }
    // The picture pixel under a point given in window coordinates, and
    // whether the point lies on the picture at all.
    Point PicturePixelAt(int windowX, int windowY) const;
    bool OnPicture(int windowX, int windowY) const;
    SDL_Window* Handle() const { return window_; }

private:
    bool ScreenChanged() const;
    void Layout();
    void Draw();
    Point ToOutput(int windowX, int windowY) const;
    Size OutputSize() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;  // 320 x 200, the machine's screen
    SDL_Texture* sharp_ = nullptr;  // the nearest-neighbour stage, smoothed when drawn
    Size sharpSize_;
    // Without a renderer (a page whose browser gives no WebGL) the picture
    // is drawn here and put on the page's canvas.
    bool soft_ = false;
    SoftPicture softPicture_;
    bool squarePixels_ = false;
    bool stale_ = true;
    uint64_t refreshUs_ = kVgaFrameUs;
    Rect picture_;
    // What the last refresh showed, to see whether anything changed.
    uint8_t shownMode_ = 0;
    std::array<uint8_t, kVideoBytes> shownMemory_{};
    std::array<uint8_t, 768> shownDac_{};
    std::vector<uint8_t> rgb_ = std::vector<uint8_t>(size_t{kVideoBytes} * 3);
};

}  // namespace Machine::Sdl
