#include "devices/pointer.h"

#include <algorithm>

#include "devices/runtime/runtime.h"
#include "platform/platform.h"

Bitmap PointerSprite;
Bitmap PointerSaveUnder;
int16_t PointerWidth = 0, PointerHeight = 0;
bool MousePresent = false;
bool KeyClickPending = false;
int16_t PointerX = 0, PointerY = 0;

namespace {

constexpr int16_t kKeyStep = 8;

Machine::Registers CallMouse(uint16_t function, uint16_t bx = 0) {
    Machine::Registers r;
    r.AX = function;
    r.BX = bx;
    Machine::MouseInterrupt(r);
    return r;
}

int16_t ClampX(int32_t x) {
    return static_cast<int16_t>(std::clamp<int32_t>(x, 0, 319));
}
int16_t ClampY(int32_t y) {
    return static_cast<int16_t>(std::clamp<int32_t>(y, 0, 199));
}

void PresentPointerRect() {
    PresentRect(PointerX, PointerY, static_cast<int16_t>(std::min(PointerX + PointerWidth, 319)),
                static_cast<int16_t>(std::min(PointerY + PointerHeight, 199)));
}

// Applies the waiting keys: 2, 4, 6, 8 move by 8 pixels (clamped after each
// key), Space and Enter click, every other key is dropped.
void ApplyKeys(int16_t& x, int16_t& y) {
    while (KeyAvailable()) {
        switch (NextKey()) {
            case '8':
                y = ClampY(y - kKeyStep);
                break;
            case '2':
                y = ClampY(y + kKeyStep);
                break;
            case '4':
                x = ClampX(x - kKeyStep);
                break;
            case '6':
                x = ClampX(x + kKeyStep);
                break;
            case ' ':
            case 13:
                KeyClickPending = true;
                break;
            default:
                break;
        }
    }
}

}  // namespace

void ResetPointer() {
    PointerSprite = {};
    PointerSaveUnder = {};
    PointerWidth = PointerHeight = 0;
    MousePresent = false;
    KeyClickPending = false;
    PointerX = PointerY = 0;
}

void InitPointer() {
    MousePresent = CallMouse(0).AX == 0xFFFF;
    PointerX = 0;
    PointerY = 0;
}

void ShowPointer() {
    CaptureBitmap(PointerSaveUnder, PointerX, PointerY, PointerWidth, PointerHeight, kOpaque);
    DrawBitmap(PointerSprite, PointerX, PointerY);
    PresentPointerRect();
}

void HidePointer() {
    DrawBitmap(PointerSaveUnder, PointerX, PointerY);
    PresentPointerRect();
}

void PollPointer() {
    int16_t x = PointerX;
    int16_t y = PointerY;
    if (MousePresent) {
        const Machine::Registers r = CallMouse(11);
        x = ClampX(PointerX + static_cast<int16_t>(r.CX));
        y = ClampY(PointerY + static_cast<int16_t>(r.DX));
    } else {
        ApplyKeys(x, y);
    }
    if (x == PointerX && y == PointerY) return;
    HidePointer();
    PointerX = x;
    PointerY = y;
    ShowPointer();
}

bool PointerClicked() {
    if (MousePresent) return CallMouse(5, 0).BX != 0;
    const bool clicked = KeyClickPending;
    KeyClickPending = false;
    return clicked;
}

void WaitForPointerClick() {
    do {
        PollPointer();
    } while (!PointerClicked());
}

void FlushInput() {
    if (MousePresent)
        CallMouse(5, 0);
    else
        KeyClickPending = false;
    while (KeyAvailable()) NextKey();
}
