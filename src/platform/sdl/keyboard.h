// Host keys as the DOS keyboard BIOS would hand them to the program.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

namespace Machine::Sdl {

// The keystroke (character | PC scan code << 8) for a key press, or 0 when
// the BIOS would queue nothing for it (a modifier alone, an Alt combination,
// a key the PC keyboard does not have).
//
// The scan code comes from the key's place (scancode), the character from the
// layout (key), except that the top-row and keypad digits always give their
// digit: whatever the layout, the shift state or NumLock, a child pressing
// "7" means 7.
uint16_t KeystrokeFor(SDL_Scancode scancode, SDL_Keycode key, uint16_t modifiers);

}  // namespace Machine::Sdl
