#include "platform/sdl/web.h"

#ifdef __EMSCRIPTEN__

#include <SDL2/SDL.h>
#include <adplug/adplug.h>
#include <emscripten/emscripten.h>

#include "platform/audio/audio.h"

// AdPlug's players read their song database from here, empty unless a
// program sets one (AdPlug defines it so, next to its table of every player).
// Defined here, the link takes only the one player the music driver uses
// instead of that table and all the players it names: half a megabyte less to
// download.
CAdPlugDatabase* CAdPlug::database = nullptr;

// Implemented by the page's side of the host (web.js).
extern "C" void zottel_web_yield(int ms);
extern "C" void zottel_web_await_frame();
extern "C" void zottel_web_presented(int lit);
extern "C" void zottel_web_prepare_audio();
extern "C" void zottel_web_sound_wanted(int wanted);
extern "C" int zottel_web_blocks_available();
extern "C" double zottel_web_blocks_queued();
extern "C" void zottel_web_blocks_post(const int16_t* frames, int count);
extern "C" void zottel_web_feed_soon();
extern "C" int zottel_web_webgl_known();
extern "C" int zottel_web_canvas_open();
extern "C" void zottel_web_canvas_size(int* width, int* height);
extern "C" void zottel_web_canvas_put(const uint8_t* rgba, int width, int height);
extern "C" void zottel_web_no_picture();

namespace Machine::Sdl::Web {

void PrepareSdl() {
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
}

void Yield(uint64_t us) {
    zottel_web_yield(static_cast<int>(us / 1000));
}

void AwaitFrame() {
    zottel_web_await_frame();
}

void FramePresented(bool lit) {
    zottel_web_presented(lit ? 1 : 0);
}

void PrepareAudio() {
    zottel_web_prepare_audio();
}

void SoundWanted(bool wanted) {
    zottel_web_sound_wanted(wanted ? 1 : 0);
}

bool BlocksAvailable() {
    return zottel_web_blocks_available() != 0;
}

int64_t BlocksQueuedFrames() {
    return static_cast<int64_t>(zottel_web_blocks_queued());
}

void BlocksPost(const int16_t* frames, uint32_t count) {
    zottel_web_blocks_post(frames, static_cast<int>(count));
}

void FeedSoon() {
    zottel_web_feed_soon();
}

bool WebGLKnown() {
    return zottel_web_webgl_known() != 0;
}

bool CanvasOpen() {
    return zottel_web_canvas_open() != 0;
}

void CanvasSize(int& width, int& height) {
    zottel_web_canvas_size(&width, &height);
}

void CanvasPut(const uint8_t* rgba, int width, int height) {
    zottel_web_canvas_put(rgba, width, height);
}

void NoPicture() {
    zottel_web_no_picture();
}

}  // namespace Machine::Sdl::Web

namespace {

// The key that types this character on a PC keyboard: the top-row digits,
// the space bar and Enter, all the digit pad has.
bool PadKey(int character, SDL_Keysym& key) {
    if (character >= '1' && character <= '9')
        key.scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (character - '1'));
    else if (character == '0')
        key.scancode = SDL_SCANCODE_0;
    else if (character == ' ')
        key.scancode = SDL_SCANCODE_SPACE;
    else if (character == '\r')
        key.scancode = SDL_SCANCODE_RETURN;
    else
        return false;
    key.sym = character == '\r' ? SDLK_RETURN : static_cast<SDL_Keycode>(character);
    key.mod = KMOD_NONE;
    return true;
}

}  // namespace

// For the page's tests: how often the sound stream followed the device's
// pace (platform/audio/audio.h).
extern "C" EMSCRIPTEN_KEEPALIVE double zottel_web_stream_anchored() {
    return static_cast<double>(Machine::Audio::TimesAnchoredAgain());
}

// The page's digit pad is a keyboard of this host: a press arrives as the key
// press of a real keyboard, read at the program's next look for input.
// Returns 1 when the key was queued.
extern "C" EMSCRIPTEN_KEEPALIVE int zottel_web_key(int character) {
    SDL_Event event{};
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !PadKey(character, event.key.keysym)) return 0;
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    return SDL_PushEvent(&event) == 1 ? 1 : 0;
}

#endif
