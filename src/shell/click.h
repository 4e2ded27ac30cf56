// The one way the options screen and the menu wait for a click.
#pragma once

#include "devices/pointer.h"

// Shows the pointer, follows the input until a click, and hides it again; the
// click's place is then in PointerX and PointerY.
inline void WaitForClick() {
    ShowPointer();
    WaitForPointerClick();
    HidePointer();
}
