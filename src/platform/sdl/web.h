// The desktop host compiled for WebAssembly runs in a web page. What differs
// there: the page's thread belongs to the browser, so every wait of the
// program must hand it back (Yield, through Emscripten's asyncify), and the
// page has keys of its own (the on-screen digit pad, pushed as SDL key events
// by zottel_web_key). Elsewhere these do nothing.
#pragma once

#include <cstdint>

namespace Machine::Sdl::Web {

#ifdef __EMSCRIPTEN__
constexpr bool kInBrowser = true;
// Before SDL starts: SDL must never yield by itself, so that the host's waits
// stay the only place where the program gives the browser its turn.
void PrepareSdl();
// Hands the thread to the browser for about us microseconds, or less when the
// page reports input. Every yield of the program goes through here.
void Yield(uint64_t us);
// Hands the thread to the browser until it has drawn its next frame.
void AwaitFrame();
// A frame reached the canvas; lit when it shows anything but black. Lets the
// page (and its measurements) see when the picture appears.
void FramePresented(bool lit);
// Before SDL opens its audio: the page's sound, with long device buffers.
void PrepareAudio();
// Whether the page's sound should run; stopped, it costs nothing. It runs
// only once the browser allows it (after the first tap, click or key).
void SoundWanted(bool wanted);
// The page's sound as blocks of samples the page schedules one after the
// other, fed from this thread: whether the browser can (at the stream's
// rate); the frames scheduled that have not played yet, or -1 while nothing
// can play (not allowed, stopped); scheduling one block after the last.
bool BlocksAvailable();
int64_t BlocksQueuedFrames();
void BlocksPost(const int16_t* frames, uint32_t count);
// Asks the page to feed the stream (zottel_web_feed) once the browser has
// drawn its next frame: the blocks are rendered outside the program's pass,
// so a changed picture is shown before them.
void FeedSoon();
// Whether the browser knows WebGL at all: without it SDL's renderer is not
// even tried (Emscripten's WebGL code fails on the missing names instead of
// reporting no context).
bool WebGLKnown();
// Without WebGL the window draws the picture itself and puts it on the
// page's canvas through its 2D context: whether the canvas has one; the
// canvas's drawing buffer in device pixels; an RGBA image of that size put
// onto it (an image of another size, from before a resize, is dropped).
bool CanvasOpen();
void CanvasSize(int& width, int& height);
void CanvasPut(const uint8_t* rgba, int width, int height);
// No picture can be shown at all: the page says so in its own words.
void NoPicture();
#else
constexpr bool kInBrowser = false;
inline void PrepareSdl() {}
inline void Yield(uint64_t) {}
inline void AwaitFrame() {}
inline void FramePresented(bool) {}
inline void PrepareAudio() {}
inline void SoundWanted(bool) {}
inline bool BlocksAvailable() {
    return false;
}
inline int64_t BlocksQueuedFrames() {
    return -1;
}
inline void BlocksPost(const int16_t*, uint32_t) {}
inline void FeedSoon() {}
inline bool WebGLKnown() {
    return true;
}
inline bool CanvasOpen() {
    return false;
}
inline void CanvasSize(int& width, int& height) {
    width = height = 0;
}
inline void CanvasPut(const uint8_t*, int, int) {}
inline void NoPicture() {}
#endif

}  // namespace Machine::Sdl::Web
