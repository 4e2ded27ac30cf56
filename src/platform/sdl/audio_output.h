// The sound card of the desktop: an SDL audio device whose callback pulls the
// machine's sound stream.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstdint>

#include "platform/sdl/clock.h"

namespace Machine::Sdl {

class AudioOutput {
public:
    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    ~AudioOutput();

    // Opens a device, paused: the system's default, or else SDL's dummy
    // device, which consumes samples at the same pace without a sound card.
    // False when neither opens, which is said once on standard error. The clock is the machine's;
    // the audio thread reads it too.
    bool Open(const Clock& clock);
    // Anchors the stream at the machine clock and lets the device play.
    // Called once the machine is running.
    void Start();
    bool IsOpen() const { return device_ != 0; }
    // Called at every service pass of the program's thread: in the browser,
    // stops the device while the machine makes no sound, starts it again
    // when it does.
    void Pace(uint64_t nowUs);

private:
    static void Fill(void* self, uint8_t* stream, int bytes);
    bool TryOpen();

    SDL_AudioDeviceID device_ = 0;
    uint32_t bufferFrames_ = 0;
    const Clock* clock_ = nullptr;
    bool subsystemOpen_ = false;
    bool playing_ = true;
    uint64_t quietSinceUs_ = 0;
};

}  // namespace Machine::Sdl
