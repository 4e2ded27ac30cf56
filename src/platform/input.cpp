// Keyboard BIOS and mouse driver.
#include <algorithm>
#include <deque>
#include <string>

#include "platform/machine_internal.h"

namespace Machine {
namespace {

struct Point {
    int x = 0;
    int y = 0;
};

struct Input {
    std::deque<uint16_t> keys;
    bool mousePresent = true;
    Point position;   // host pointer in the picture
    Point reported;   // where the last motion report left the program
    Point pressedAt;  // position of the first unread press
    uint16_t presses = 0;
    bool keyJustRead = false;
    InputLook look = InputLook::Keys;
};

Input input;

void LookFor(InputLook look) {
    input.look = look;
    Idle(IdleReason::Input);
}

int ClampTo(int value, int limit) {
    return std::clamp(value, 0, limit - 1);
}

// PC scan codes of the keys a host may hand over by character.
uint8_t ScanCodeFor(char c) {
    static const std::string kTopRow = "1234567890";
    static const std::string kLetters = "qwertyuiopasdfghjklzxcvbnm";
    static const uint8_t kLetterScans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                           0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                           0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
    const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (auto at = kTopRow.find(c); at != std::string::npos) return static_cast<uint8_t>(2 + at);
    if (auto at = kLetters.find(lower); at != std::string::npos) return kLetterScans[at];
    switch (c) {
        case 13:
            return 0x1C;
        case ' ':
            return 0x39;
        case 27:
            return 0x01;
        case 8:
            return 0x0E;
        case 9:
            return 0x0F;
        default:
            return 0;
    }
}

}  // namespace

void Internal::ResetInput() {
    input = Input{};
    input.mousePresent = !CurrentOptions().NoMouse;
}

uint16_t KeystrokeForCharacter(char character) {
    return static_cast<uint16_t>(static_cast<uint8_t>(character) | ScanCodeFor(character) << 8);
}

namespace {

// The keyboard BIOS and the mouse driver as the host's input reaches them.
class Devices final : public InputSink {
public:
    void Key(uint16_t keystroke) override { input.keys.push_back(keystroke); }
    void PointerAt(int x, int y) override { input.position = {ClampTo(x, 320), ClampTo(y, 200)}; }
    PressTaken Press() override {
        if (!input.mousePresent) return PressTaken::No;
        if (input.presses++ > 0) return PressTaken::More;
        input.pressedAt = input.position;
        return PressTaken::First;
    }
    void Shot(const std::string& name) override { Internal::TakeShot(name); }
    void Line(std::string_view text) override { WriteLine(text); }
};

Devices devices;

}  // namespace

InputSink& MachineInput() {
    return devices;
}

Unread UnreadInput() {
    return {input.keys.size(), input.presses};
}

InputLook CurrentInputLook() {
    return input.look;
}

bool KeyWaiting() {
    if (!input.keys.empty()) return true;
    // The first look after a key was read ends a run of keys; the program is
    // not waiting yet (it still acts on what it read).
    if (input.keyJustRead) {
        input.keyJustRead = false;
        return false;
    }
    LookFor(InputLook::Keys);
    return !input.keys.empty();
}

uint16_t ReadKeystroke() {
    while (input.keys.empty()) LookFor(InputLook::Keys);
    const uint16_t key = input.keys.front();
    input.keys.pop_front();
    input.keyJustRead = true;
    return key;
}

namespace {

void MouseReset(Registers& r) {
    r.AX = input.mousePresent ? 0xFFFF : 0;
    if (!input.mousePresent) return;
    input.reported = {};
    input.presses = 0;
}

void MousePressInfo(Registers& r) {
    r.BX = input.presses;
    input.presses = 0;
    if (r.BX == 0) LookFor(InputLook::Click);
}

void MouseMotion(Registers& r) {
    const Point to = input.presses > 0 ? input.pressedAt : input.position;
    r.CX = static_cast<uint16_t>(to.x - input.reported.x);
    r.DX = static_cast<uint16_t>(to.y - input.reported.y);
    input.reported = to;
}

}  // namespace

void MouseInterrupt(Registers& registers) {
    // Without a driver the interrupt returns the registers as they were, so
    // a reset reads back AX = 0.
    if (!input.mousePresent) return;
    switch (registers.AX) {
        case 0:
            MouseReset(registers);
            break;
        case 5:
            if (registers.BX == 0) MousePressInfo(registers);
            break;
        case 11:
            MouseMotion(registers);
            break;
        default:
            break;
    }
}

}  // namespace Machine
