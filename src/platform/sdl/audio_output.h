// The sound card of the desktop: an SDL audio device whose callback pulls the
// machine's sound stream.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <vector>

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
    // Whether the machine has sound output at all (the device may be at rest).
    bool IsOpen() const { return available_; }
    // Called at every service pass of the program's thread: stops the device
    // after a second in which the machine made no sound (closed, so that no
    // thread wakes for it; a page's is suspended), starts it again as soon as
    // it does. The stream's latency covers the restart: the first sound keeps
    // its own sample. While a song plays the desktop's buffers are longer.
    // A page's stream is fed here, or, in a pass that showed a frame, once
    // the browser has drawn it: the frame is not held up by the rendering.
    void Pace(uint64_t nowUs, bool frameShown = false);
    // A page's stream: renders a block when it holds too little (no wait).
    void Feed();
    // Whether the device runs now (not at rest), and its buffers' length.
    bool Playing() const { return playing_; }
    uint32_t BufferFrames() const { return bufferFrames_; }

private:
    static void Fill(void* self, uint8_t* stream, int bytes);
    bool TryOpen();
    bool OpenDevice(uint16_t frames);
    void StartStream();
    void Play(uint16_t frames);
    void Rest();

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec wanted_{};
    uint32_t bufferFrames_ = 0;
    bool available_ = false;
    bool blocks_ = false;
    std::vector<int16_t> block_;
    const Clock* clock_ = nullptr;
    bool subsystemOpen_ = false;
    bool playing_ = true;
    uint64_t quietSinceUs_ = 0;
};

}  // namespace Machine::Sdl
