#include "graphics/graphics.h"

Bitmap BackgroundImage;
uint8_t* Palette = nullptr;
Font MainFont;
Animation ClockAnimation;

void ResetPictures() {
    BackgroundImage = {};
    Palette = nullptr;
    MainFont = Font{};
    ClockAnimation = {};
}
