// The PC speaker as the program sees it: each change is traced and stamped
// with the machine clock, so the stream sounds it at its own sample.
#include <string>

#include "platform/audio/audio.h"
#include "platform/platform.h"

namespace Machine {

void SpeakerTone(uint16_t hz) {
    Audio::SpeakerToneAt(NowUs(), hz);
    if (Tracing()) Trace("speaker " + std::to_string(hz));
}

void SpeakerOff() {
    Audio::SpeakerToneAt(NowUs(), 0);
    if (Tracing()) Trace("speaker off");
}

}  // namespace Machine
