#include "platform/sdl/keyboard.h"

#include <array>
#include <utility>

namespace Machine::Sdl {
namespace {

struct KeyInfo {
    uint8_t Scan = 0;
    // 0 for keys whose character the layout decides (or that have none).
    char Fixed = 0;
};

using Table = std::array<KeyInfo, SDL_NUM_SCANCODES>;

// PC scan codes (set 1, as the BIOS reports them) by key position.
constexpr std::pair<SDL_Scancode, KeyInfo> kKeys[] = {
    {SDL_SCANCODE_ESCAPE, {0x01, 27}},
    {SDL_SCANCODE_1, {0x02, '1'}},
    {SDL_SCANCODE_2, {0x03, '2'}},
    {SDL_SCANCODE_3, {0x04, '3'}},
    {SDL_SCANCODE_4, {0x05, '4'}},
    {SDL_SCANCODE_5, {0x06, '5'}},
    {SDL_SCANCODE_6, {0x07, '6'}},
    {SDL_SCANCODE_7, {0x08, '7'}},
    {SDL_SCANCODE_8, {0x09, '8'}},
    {SDL_SCANCODE_9, {0x0A, '9'}},
    {SDL_SCANCODE_0, {0x0B, '0'}},
    {SDL_SCANCODE_MINUS, {0x0C}},
    {SDL_SCANCODE_EQUALS, {0x0D}},
    {SDL_SCANCODE_BACKSPACE, {0x0E, 8}},
    {SDL_SCANCODE_TAB, {0x0F, 9}},
    {SDL_SCANCODE_Q, {0x10}},
    {SDL_SCANCODE_W, {0x11}},
    {SDL_SCANCODE_E, {0x12}},
    {SDL_SCANCODE_R, {0x13}},
    {SDL_SCANCODE_T, {0x14}},
    {SDL_SCANCODE_Y, {0x15}},
    {SDL_SCANCODE_U, {0x16}},
    {SDL_SCANCODE_I, {0x17}},
    {SDL_SCANCODE_O, {0x18}},
    {SDL_SCANCODE_P, {0x19}},
    {SDL_SCANCODE_LEFTBRACKET, {0x1A}},
    {SDL_SCANCODE_RIGHTBRACKET, {0x1B}},
    {SDL_SCANCODE_RETURN, {0x1C, 13}},
    {SDL_SCANCODE_A, {0x1E}},
    {SDL_SCANCODE_S, {0x1F}},
    {SDL_SCANCODE_D, {0x20}},
    {SDL_SCANCODE_F, {0x21}},
    {SDL_SCANCODE_G, {0x22}},
    {SDL_SCANCODE_H, {0x23}},
    {SDL_SCANCODE_J, {0x24}},
    {SDL_SCANCODE_K, {0x25}},
    {SDL_SCANCODE_L, {0x26}},
    {SDL_SCANCODE_SEMICOLON, {0x27}},
    {SDL_SCANCODE_APOSTROPHE, {0x28}},
    {SDL_SCANCODE_GRAVE, {0x29}},
    {SDL_SCANCODE_BACKSLASH, {0x2B}},
    {SDL_SCANCODE_NONUSHASH, {0x2B}},
    {SDL_SCANCODE_Z, {0x2C}},
    {SDL_SCANCODE_X, {0x2D}},
    {SDL_SCANCODE_C, {0x2E}},
    {SDL_SCANCODE_V, {0x2F}},
    {SDL_SCANCODE_B, {0x30}},
    {SDL_SCANCODE_N, {0x31}},
    {SDL_SCANCODE_M, {0x32}},
    {SDL_SCANCODE_COMMA, {0x33}},
    {SDL_SCANCODE_PERIOD, {0x34}},
    {SDL_SCANCODE_SLASH, {0x35}},
    {SDL_SCANCODE_KP_MULTIPLY, {0x37, '*'}},
    {SDL_SCANCODE_SPACE, {0x39, ' '}},
    {SDL_SCANCODE_F1, {0x3B}},
    {SDL_SCANCODE_F2, {0x3C}},
    {SDL_SCANCODE_F3, {0x3D}},
    {SDL_SCANCODE_F4, {0x3E}},
    {SDL_SCANCODE_F5, {0x3F}},
    {SDL_SCANCODE_F6, {0x40}},
    {SDL_SCANCODE_F7, {0x41}},
    {SDL_SCANCODE_F8, {0x42}},
    {SDL_SCANCODE_F9, {0x43}},
    {SDL_SCANCODE_F10, {0x44}},
    {SDL_SCANCODE_HOME, {0x47}},
    {SDL_SCANCODE_UP, {0x48}},
    {SDL_SCANCODE_PAGEUP, {0x49}},
    {SDL_SCANCODE_LEFT, {0x4B}},
    {SDL_SCANCODE_RIGHT, {0x4D}},
    {SDL_SCANCODE_END, {0x4F}},
    {SDL_SCANCODE_DOWN, {0x50}},
    {SDL_SCANCODE_PAGEDOWN, {0x51}},
    {SDL_SCANCODE_INSERT, {0x52}},
    {SDL_SCANCODE_DELETE, {0x53}},
    {SDL_SCANCODE_NONUSBACKSLASH, {0x56}},
    {SDL_SCANCODE_F11, {0x85}},
    {SDL_SCANCODE_F12, {0x86}},
    // The keypad gives its digits with NumLock off too.
    {SDL_SCANCODE_KP_7, {0x47, '7'}},
    {SDL_SCANCODE_KP_8, {0x48, '8'}},
    {SDL_SCANCODE_KP_9, {0x49, '9'}},
    {SDL_SCANCODE_KP_MINUS, {0x4A, '-'}},
    {SDL_SCANCODE_KP_4, {0x4B, '4'}},
    {SDL_SCANCODE_KP_5, {0x4C, '5'}},
    {SDL_SCANCODE_KP_6, {0x4D, '6'}},
    {SDL_SCANCODE_KP_PLUS, {0x4E, '+'}},
    {SDL_SCANCODE_KP_1, {0x4F, '1'}},
    {SDL_SCANCODE_KP_2, {0x50, '2'}},
    {SDL_SCANCODE_KP_3, {0x51, '3'}},
    {SDL_SCANCODE_KP_0, {0x52, '0'}},
    {SDL_SCANCODE_KP_PERIOD, {0x53, '.'}},
    {SDL_SCANCODE_KP_ENTER, {0x1C, 13}},
    {SDL_SCANCODE_KP_DIVIDE, {0x35, '/'}},
};

constexpr Table MakeTable() {
    Table table{};
    for (const auto& [scancode, info] : kKeys) table[scancode] = info;
    return table;
}

constexpr Table kTable = MakeTable();

// The character the layout puts on a key, as the BIOS would give it: shifted
// or locked letters in capitals, Ctrl with a letter its control code. Keys
// outside ASCII have no character in the program's sense.
char LayoutCharacter(SDL_Keycode key, uint16_t modifiers) {
    if (key >= 'a' && key <= 'z') {
        if (modifiers & KMOD_CTRL) return static_cast<char>(key - 'a' + 1);
        const bool upper = ((modifiers & KMOD_SHIFT) != 0) != ((modifiers & KMOD_CAPS) != 0);
        return static_cast<char>(upper ? key - 'a' + 'A' : key);
    }
    if (key >= ' ' && key < 0x7F) return static_cast<char>(key);
    return 0;
}

}  // namespace

uint16_t KeystrokeFor(SDL_Scancode scancode, SDL_Keycode key, uint16_t modifiers) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return 0;
    const KeyInfo info = kTable[scancode];
    if (info.Scan == 0 || (modifiers & KMOD_ALT)) return 0;
    const char character = info.Fixed != 0 ? info.Fixed : LayoutCharacter(key, modifiers);
    return static_cast<uint16_t>(static_cast<uint8_t>(character) | info.Scan << 8);
}

}  // namespace Machine::Sdl
