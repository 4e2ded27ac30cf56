// The program's own pointer: a sprite in the back buffer, moved by the mouse
// or, without one, by the keys 2, 4, 6 and 8, with Enter or Space to click.
#pragma once

#include <cstdint>

#include "graphics/graphics.h"

// Loaded at start-up (the sprite with 6 spare bytes, the save-under buffer of
// the same size) and kept for the whole run.
extern Bitmap PointerSprite;
extern Bitmap PointerSaveUnder;
extern int16_t PointerWidth, PointerHeight;

extern bool MousePresent;
extern bool KeyClickPending;
// Top-left corner of the pointer, within 0 .. 319 and 0 .. 199.
extern int16_t PointerX, PointerY;

// Asks the mouse driver whether there is a mouse; the pointer starts at (0, 0).
void InitPointer();
// Saves what lies under the pointer, draws it and presents its rectangle.
void ShowPointer();
// Puts back what lay under the pointer and presents its rectangle.
void HidePointer();
// Moves the pointer by the input since the last call and redraws it once if
// it moved. Only while the pointer is shown.
void PollPointer();
// True once per click (several presses between two calls are one click).
bool PointerClicked();
// PollPointer until PointerClicked; the click's place is then in PointerX
// and PointerY. Only while the pointer is shown.
void WaitForPointerClick();
// Forgets clicks and keys that came before it.
void FlushInput();

// The state at program start (tests).
void ResetPointer();
