// The machine's sound: the PC speaker and the resident music driver, rendered
// on request into one mono stream of 16-bit samples at kSampleRateHz.
//
// Stream clock. The stream's frame 0 belongs to machine time originUs; a
// change made by the program at machine time t (Machine::NowUs) is placed at
//     frame = (t - originUs + latencyUs) * kSampleRateHz / 1'000'000
// so every speaker step and every driver command sounds at its own sample,
// whatever size the buffers are pulled in. A change whose frame has already
// been rendered is placed at the first frame of the next Render.
//
//  - Headless: Reset leaves origin 0 and latency 0. The backend keeps the
//    stream up to date by rendering FrameAtUs(NowUs()) - FramesRendered()
//    frames whenever it wants samples (before writing the WAV, or at every
//    wait), so the output depends only on virtual time.
//  - Desktop: call StartStream(NowUs(), latency, tolerance) when the device
//    opens, then from the audio callback SyncStream(<same clock>) and Render.
//    SyncStream re-anchors the origin when the device has drifted from the
//    machine clock by more than the tolerance. A change made between two
//    callbacks is then rendered between latency - buffer - tolerance and
//    latency + tolerance ahead of the frames already handed to the device,
//    so the latency must exceed one device buffer plus the tolerance for
//    changes to keep their own samples. One buffer plus 12 ms, with a
//    tolerance of 6 ms, puts a call 12 to 30 ms ahead of the device; the
//    device's own buffer comes on top (docs/music-driver.md, "Latency").
//
// Threads: Render and SyncStream may run on the host's audio thread while the
// program's thread calls the driver and the speaker; all state is shared
// under one lock that is held only for short work. Nothing ever waits for the
// audio thread: when nobody renders, pending changes are folded into the
// state so that memory stays bounded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/format.h"
#include "platform/options.h"

namespace Machine::Audio {

// Power-on: speaker silent, no song, stream at frame 0 with origin 0 and no
// latency. The music driver is installed unless options.NoMusicDriver.
void Reset(const Options& options);

// True when the driver's signature is at interrupt 0x64's entry.
bool DriverInstalled();
// The bytes at interrupt 0x64's entry: "FXDRIVER" inside the first 254 when
// installed, zeros otherwise. Bytes past the entry's length read as 0.
void DriverEntry(uint8_t* destination, size_t count);
// Replaces the entry's bytes (tests: the signature at chosen places). At most
// 512 bytes are kept. Does not change whether calls are answered.
void SetDriverEntry(const uint8_t* bytes, size_t count);

// The next frame rendered belongs to machine time nowUs; changes are placed
// latencyUs later (see above). Keeps what was rendered so far. toleranceUs:
// how far the device may drift before SyncStream re-anchors (0: half the
// latency).
void StartStream(uint64_t nowUs, uint32_t latencyUs, uint32_t toleranceUs = 0);
// Desktop audio callback, before Render: nowUs is the machine clock now.
// A device that fell behind by more than the latency while nothing sounded
// skips the frames it missed instead (the changes due in them are applied).
void SyncStream(uint64_t nowUs);
// How often SyncStream moved the stream's origin since Reset: a device that
// pulls unevenly makes it follow its jitter, and changes lose their samples.
uint64_t TimesAnchoredAgain();
// Nothing sounds and no change waits to be rendered: a host may stop its
// device until this is false again.
bool Silent();
// A song sounds, or one is about to start: a host may pick longer device
// buffers while music plays.
bool SongAhead();
// The stream frame a change made at machine time us is placed at.
uint64_t FrameAtUs(uint64_t us);
// Frames rendered since Reset.
uint64_t FramesRendered();

// Writes the next frameCount mono samples of the stream. Thread-safe.
void Render(int16_t* frames, uint32_t frameCount);

// The speaker sounds hz from machine time us on (0: silent). Calls must come
// in time order. Machine::SpeakerTone/SpeakerOff add the trace line and the
// time; this is the device underneath.
void SpeakerToneAt(uint64_t us, uint16_t hz);

}  // namespace Machine::Audio
