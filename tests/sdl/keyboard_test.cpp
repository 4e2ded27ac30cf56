#include "platform/sdl/keyboard.h"

#include <gtest/gtest.h>

namespace Machine::Sdl {
namespace {

struct KeyCase {
    const char* What;
    SDL_Scancode Scancode;
    SDL_Keycode Key;
    uint16_t Modifiers;
    uint16_t Expected;  // character | scan code << 8; 0: nothing queued
};

uint16_t Stroke(int character, int scan) {
    return static_cast<uint16_t>(character | scan << 8);
}

TEST(KeystrokeFor, DigitsWhateverTheLayoutShiftOrNumLock) {
    const KeyCase cases[] = {
        {"top-row 1", SDL_SCANCODE_1, '1', KMOD_NONE, Stroke('1', 0x02)},
        {"top-row 0", SDL_SCANCODE_0, '0', KMOD_NONE, Stroke('0', 0x0B)},
        {"AZERTY top-row 7 unshifted", SDL_SCANCODE_7, 0xE8, KMOD_NONE, Stroke('7', 0x08)},
        {"AZERTY top-row 1 unshifted", SDL_SCANCODE_1, '&', KMOD_NONE, Stroke('1', 0x02)},
        {"top-row 3 with Shift", SDL_SCANCODE_3, '3', KMOD_LSHIFT, Stroke('3', 0x04)},
        {"keypad 8, NumLock on", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, Stroke('8', 0x48)},
        {"keypad 8, NumLock off", SDL_SCANCODE_KP_8, SDLK_UP, KMOD_NONE, Stroke('8', 0x48)},
        {"keypad 2, NumLock off", SDL_SCANCODE_KP_2, SDLK_DOWN, KMOD_NONE, Stroke('2', 0x50)},
        {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, Stroke('4', 0x4B)},
        {"keypad 6", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NUM, Stroke('6', 0x4D)},
        {"keypad 0", SDL_SCANCODE_KP_0, SDLK_INSERT, KMOD_NONE, Stroke('0', 0x52)},
        {"keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM, Stroke('5', 0x4C)},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(KeystrokeFor(c.Scancode, c.Key, c.Modifiers), c.Expected) << c.What;
}

TEST(KeystrokeFor, EveryDigitKeyOfTheTopRowAndTheKeypad) {
    const KeyCase cases[] = {
        {"1", SDL_SCANCODE_1, '1', KMOD_NONE, Stroke('1', 0x02)},
        {"2", SDL_SCANCODE_2, '2', KMOD_NONE, Stroke('2', 0x03)},
        {"3", SDL_SCANCODE_3, '3', KMOD_NONE, Stroke('3', 0x04)},
        {"4", SDL_SCANCODE_4, '4', KMOD_NONE, Stroke('4', 0x05)},
        {"5", SDL_SCANCODE_5, '5', KMOD_NONE, Stroke('5', 0x06)},
        {"6", SDL_SCANCODE_6, '6', KMOD_NONE, Stroke('6', 0x07)},
        {"7", SDL_SCANCODE_7, '7', KMOD_NONE, Stroke('7', 0x08)},
        {"8", SDL_SCANCODE_8, '8', KMOD_NONE, Stroke('8', 0x09)},
        {"9", SDL_SCANCODE_9, '9', KMOD_NONE, Stroke('9', 0x0A)},
        {"0", SDL_SCANCODE_0, '0', KMOD_NONE, Stroke('0', 0x0B)},
        {"keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, Stroke('7', 0x47)},
        {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, Stroke('8', 0x48)},
        {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NUM, Stroke('9', 0x49)},
        {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, Stroke('4', 0x4B)},
        {"keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM, Stroke('5', 0x4C)},
        {"keypad 6", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NUM, Stroke('6', 0x4D)},
        {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, Stroke('1', 0x4F)},
        {"keypad 2", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM, Stroke('2', 0x50)},
        {"keypad 3", SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NUM, Stroke('3', 0x51)},
        {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, Stroke('0', 0x52)},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(KeystrokeFor(c.Scancode, c.Key, c.Modifiers), c.Expected) << c.What;
}

TEST(KeystrokeFor, KeysTheProgramActsOn) {
    const KeyCase cases[] = {
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, Stroke(13, 0x1C)},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, Stroke(13, 0x1C)},
        {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, Stroke(' ', 0x39)},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, Stroke(8, 0x0E)},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, Stroke(27, 0x01)},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(KeystrokeFor(c.Scancode, c.Key, c.Modifiers), c.Expected) << c.What;
}

TEST(KeystrokeFor, KeysWithoutACharacterGiveZeroAndTheirScanCode) {
    const KeyCase cases[] = {
        {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, Stroke(0, 0x48)},
        {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, Stroke(0, 0x50)},
        {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, Stroke(0, 0x4B)},
        {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, Stroke(0, 0x4D)},
        {"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, Stroke(0, 0x47)},
        {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, Stroke(0, 0x53)},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, Stroke(0, 0x3B)},
        {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, Stroke(0, 0x44)},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, Stroke(0, 0x86)},
        {"German sharp s", SDL_SCANCODE_MINUS, 0xDF, KMOD_NONE, Stroke(0, 0x0C)},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(KeystrokeFor(c.Scancode, c.Key, c.Modifiers), c.Expected) << c.What;
}

TEST(KeystrokeFor, LettersFollowTheLayoutAndScanCodesThePlace) {
    const KeyCase cases[] = {
        {"a", SDL_SCANCODE_A, 'a', KMOD_NONE, Stroke('a', 0x1E)},
        {"Shift a", SDL_SCANCODE_A, 'a', KMOD_RSHIFT, Stroke('A', 0x1E)},
        {"CapsLock a", SDL_SCANCODE_A, 'a', KMOD_CAPS, Stroke('A', 0x1E)},
        {"CapsLock Shift a", SDL_SCANCODE_A, 'a', KMOD_CAPS | KMOD_LSHIFT, Stroke('a', 0x1E)},
        {"Ctrl c", SDL_SCANCODE_C, 'c', KMOD_LCTRL, Stroke(3, 0x2E)},
        {"German z on the Y place", SDL_SCANCODE_Y, 'z', KMOD_NONE, Stroke('z', 0x15)},
        {"French a on the Q place", SDL_SCANCODE_Q, 'a', KMOD_NONE, Stroke('a', 0x10)},
        {"comma", SDL_SCANCODE_COMMA, ',', KMOD_NONE, Stroke(',', 0x33)},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(KeystrokeFor(c.Scancode, c.Key, c.Modifiers), c.Expected) << c.What;
}

TEST(KeystrokeFor, NothingForModifiersAltCombinationsAndForeignKeys) {
    const KeyCase cases[] = {
        {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, 0},
        {"Ctrl alone", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, 0},
        {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NONE, 0},
        {"Alt x", SDL_SCANCODE_X, 'x', KMOD_LALT, 0},
        {"Alt 5", SDL_SCANCODE_5, '5', KMOD_LALT, 0},
        {"volume up", SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, KMOD_NONE, 0},
        {"unknown", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, KMOD_NONE, 0},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(KeystrokeFor(c.Scancode, c.Key, c.Modifiers), c.Expected) << c.What;
}

}  // namespace
}  // namespace Machine::Sdl
