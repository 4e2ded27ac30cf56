// VGA: the mode 0x13 frame, the DAC behind ports 0x3C8/0x3C9 and the
// retrace bit of port 0x3DA.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/machine_internal.h"

namespace Machine {
namespace {

// The vertical retrace takes about the first 0.9 ms of each frame.
constexpr uint64_t kRetraceUs = 900;

struct Video {
    uint8_t mode = 3;
    std::array<uint8_t, kVideoBytes> memory{};
    std::array<uint8_t, 768> dac{};
    uint8_t dacIndex = 0;
    uint8_t dacComponent = 0;
    uint32_t dacWritesSinceIndex = 0;
    int dacTraceIndex = -1;  // the index of the run being traced, if any
    size_t dacTraceLine = 0;
    bool retraceSeen = false;
    uint64_t busDebtNs = 0;
    uint64_t framePhaseUs = 0;  // where in the host's time a frame begins
};

Video video;

uint64_t IntoFrame(uint64_t us) {
    return (us + kVgaFrameUs - video.framePhaseUs) % kVgaFrameUs;
}

bool InRetrace(uint64_t us) {
    return IntoFrame(us) < kRetraceUs;
}

// A write to the DAC data port takes about a microsecond on the bus, so a
// whole palette takes most of a retrace: what makes a fade last about 18
// frames. The time is paid at the next read of the status port.
constexpr uint64_t kDacWriteNs = 1000;

// One read of the status port takes a moment; a read that finds no retrace
// sleeps up to the next one, since every caller polls for it.
constexpr uint64_t kPortReadUs = 50;

uint64_t TimeAfterRead(uint64_t us) {
    if (InRetrace(us)) return us + kPortReadUs;
    return us - IntoFrame(us) + kVgaFrameUs;
}

// The retrace comes when the host shows a frame: a wait for the next one
// that ends late or early (a page waits for the browser's own frame) finds it
// beginning, instead of just missed, so that each wait costs one frame of
// the host's, not two. A host whose waits end on time (the headless one)
// keeps the phase it started with.
void WaitForRetrace(uint64_t due) {
    Internal::CurrentHost().WaitForRetrace(due);
    video.framePhaseUs = NowUs() % kVgaFrameUs;
}

}  // namespace

void Internal::ResetVideo() {
    video = Video{};
}

void Internal::FlushDacTrace() {
    if (video.dacTraceIndex < 0) return;
    const int index = video.dacTraceIndex;
    video.dacTraceIndex = -1;
    Internal::CompleteTraceLine(
        video.dacTraceLine,
        "dac " + std::to_string(index) + " " + std::to_string(video.dacWritesSinceIndex / 3));
}

void SetVideoMode(uint8_t mode) {
    Trace("mode " + std::to_string(mode));
    video.mode = mode;
    if (mode == 0x13) {
        video.memory.fill(0);
        video.dac.fill(0);
    }
    if (Internal::HostAttached()) Internal::CurrentHost().DisplayChanged();
}

uint8_t VideoMode() {
    return video.mode;
}

void StoreVideoByte(uint16_t offset, uint8_t value) {
    if (offset < kVideoBytes) video.memory[offset] = value;
}

void StoreVideoWord(uint16_t offset, uint16_t value) {
    StoreVideoByte(offset, static_cast<uint8_t>(value & 0xFF));
    if (offset < kVideoBytes - 1) video.memory[offset + 1u] = static_cast<uint8_t>(value >> 8);
}

uint8_t LoadVideoByte(uint16_t offset) {
    return offset < kVideoBytes ? video.memory[offset] : 0;
}

uint16_t LoadVideoWord(uint16_t offset) {
    const uint16_t high = offset < kVideoBytes - 1 ? video.memory[offset + 1u] : 0;
    return static_cast<uint16_t>(LoadVideoByte(offset) | high << 8);
}

void MoveVideoBytes(uint16_t offset, const uint8_t* source, uint16_t count) {
    if (offset >= kVideoBytes) return;
    const size_t n = std::min<size_t>(count, kVideoBytes - offset);
    std::memcpy(video.memory.data() + offset, source, n);
}

void MoveVideoWords(uint16_t offset, const uint8_t* source, uint16_t wordCount) {
    if (offset >= kVideoBytes) return;
    const size_t n = std::min<size_t>(size_t{wordCount} * 2, kVideoBytes - offset);
    std::memcpy(video.memory.data() + offset, source, n);
}

const uint8_t* VideoMemory() {
    return video.memory.data();
}
const uint8_t* Dac() {
    return video.dac.data();
}

void OutPort(uint16_t port, uint8_t value) {
    if (port == kDacWritePort) {
        Internal::FlushDacTrace();
        video.dacIndex = value;
        video.dacComponent = 0;
        video.dacWritesSinceIndex = 0;
        // The run's line stands where it began, with the tick of the index write.
        if (Tracing()) {
            video.dacTraceLine = Internal::ReserveTraceLine();
            video.dacTraceIndex = value;
        }
    } else if (port == kDacDataPort) {
        video.dac[video.dacIndex * 3u + video.dacComponent] = value & 0x3F;
        video.busDebtNs += kDacWriteNs;
        ++video.dacWritesSinceIndex;
        if (++video.dacComponent == 3) {
            video.dacComponent = 0;
            video.dacIndex = static_cast<uint8_t>(video.dacIndex + 1);
        }
    }
}

uint8_t InPort(uint16_t port) {
    if (port != kInputStatusPort) return 0;
    // The read comes after the port writes before it have taken their time.
    const uint64_t now = NowUs() + video.busDebtNs / 1000;
    video.busDebtNs %= 1000;
    const bool retrace = InRetrace(now);
    if (retrace && !video.retraceSeen) Trace("retrace");
    video.retraceSeen = retrace;
    Internal::NoteWait();
    if (Internal::HostAttached()) {
        if (retrace)
            Internal::CurrentHost().WaitUntil(TimeAfterRead(now));
        else
            WaitForRetrace(TimeAfterRead(now));
        DeliverDueTicks();
    }
    return retrace ? kRetraceBit : 0;
}

}  // namespace Machine
