#include "graphics/screen.h"

#include <algorithm>

#include "devices/runtime/runtime.h"
#include "platform/platform.h"

uint8_t* BackBuffer = nullptr;
uint16_t BackBufferPitch = 0;
int16_t ClipLeft = 0, ClipTop = 0, ClipRight = 0, ClipBottom = 0;
bool WideVideoAccess = false;
uint16_t TickCount = 0;

namespace {

constexpr uint16_t kBackBufferBytes = 64000;
Machine::InterruptHandler PreviousTimerHandler = nullptr;

void TimerTick() {
    if (PreviousTimerHandler) PreviousTimerHandler();
    TickCount = static_cast<uint16_t>(TickCount + 1);
}

bool ProbeWideVideoAccess() {
    Machine::StoreVideoByte(0, 0);
    Machine::StoreVideoByte(1, 0);
    Machine::StoreVideoWord(0, 0xFFFF);
    return Machine::LoadVideoWord(0) == 0xFFFF;
}

void SetPaletteBlack() {
    // Entry 0 is already black after the mode set.
    for (int index = 255; index >= 1; --index) {
        Machine::OutPort(Machine::kDacWritePort, static_cast<uint8_t>(index));
        for (int c = 0; c < 3; ++c) Machine::OutPort(Machine::kDacDataPort, 0);
    }
}

// One row of the present: in 16-bit words after at most one single byte, or
// byte by byte where the video memory does not take words.
void CopyRow(uint16_t offset, uint16_t width) {
    const uint8_t* source = BackBuffer + offset;
    if (!WideVideoAccess) {
        Machine::MoveVideoBytes(offset, source, width);
        return;
    }
    if (width & 1) Machine::StoreVideoByte(offset++, *source++);
    Machine::MoveVideoWords(offset, source, static_cast<uint16_t>(width / 2));
}

}  // namespace

void ResetScreen() {
    BackBuffer = nullptr;
    BackBufferPitch = 0;
    ClipLeft = ClipTop = ClipRight = ClipBottom = 0;
    WideVideoAccess = false;
    TickCount = 0;
    PreviousTimerHandler = nullptr;
}

void GraphicsBanner() {
    WriteLine("Zottel graphics library 1.0");
}

void InitGraphics(int16_t width, int16_t height) {
    if (width != kScreenWidth || height != kScreenHeight) {
        WriteLine("Unimplemented graphics mode ! Program aborted...");
        EndProgram(1);
    }
    if (LargestFreeBlock() < kBackBufferBytes) {
        WriteLine("Sorry,not enougth memory ! Program aborted...");
        EndProgram(1);
    }
    BackBuffer = Allocate(kBackBufferBytes);
    BackBufferPitch = kScreenWidth;
    ClipLeft = 0;
    ClipTop = 0;
    ClipRight = kScreenWidth;
    ClipBottom = kScreenHeight;
    Machine::SetVideoMode(0x13);
    SetPaletteBlack();
    WideVideoAccess = ProbeWideVideoAccess();
    HookTimer();
}

void CloseGraphics() {
    UnhookTimer();
    Release(BackBuffer, kBackBufferBytes);
    BackBuffer = nullptr;
    Machine::SetVideoMode(3);
}

void PresentRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (x1 > x2 || y1 > y2) return;
    const int32_t width = int32_t{x2} - x1 + 1;
    for (int32_t y = y1; y <= y2; ++y) {
        // Same byte offset in both buffers. Callers keep inside the frame;
        // whatever part of a row does not lie inside both buffers is left out.
        const int32_t start = y * kScreenWidth + x1;
        const int32_t from = std::max<int32_t>(start, 0);
        const int32_t to = std::min<int32_t>(start + width, kBackBufferBytes);
        if (from >= to) continue;
        if (from == start && to == start + width) {
            CopyRow(static_cast<uint16_t>(start), static_cast<uint16_t>(width));
        } else {
            Machine::MoveVideoBytes(static_cast<uint16_t>(from), BackBuffer + from,
                                    static_cast<uint16_t>(to - from));
        }
    }
}

void WaitRetrace() {
    while (Machine::InPort(Machine::kInputStatusPort) & Machine::kRetraceBit) {
    }
    while (!(Machine::InPort(Machine::kInputStatusPort) & Machine::kRetraceBit)) {
    }
}

void HookTimer() {
    PreviousTimerHandler = Machine::GetInterruptVector(Machine::kTimerVector);
    Machine::SetInterruptVector(Machine::kTimerVector, TimerTick);
}

void UnhookTimer() {
    Machine::SetInterruptVector(Machine::kTimerVector, PreviousTimerHandler);
}

void WaitUntilTick(int16_t n) {
    while (static_cast<int16_t>(TickCount) < n) Machine::Idle(Machine::IdleReason::Ticks);
}

void WaitTicks(int16_t n) {
    TickCount = 0;
    WaitUntilTick(n);
}
