// The back buffer, its presentation on screen, and the tick counter.
#pragma once

#include <cstdint>

constexpr int16_t kScreenWidth = 320;
constexpr int16_t kScreenHeight = 200;

// 200 rows of 320 colour indices; drawn into, made visible by PresentRect.
extern uint8_t* BackBuffer;
extern uint16_t BackBufferPitch;
// Left and top inclusive, right and bottom exclusive.
extern int16_t ClipLeft, ClipTop, ClipRight, ClipBottom;
extern bool WideVideoAccess;
// Advanced by 1 on every timer tick (about 18.2 Hz), wrapping at 65535.
extern uint16_t TickCount;

void GraphicsBanner();
// Only 320 x 200 is accepted; failures end the program with a message.
void InitGraphics(int16_t width, int16_t height);
void CloseGraphics();
// Copies the inclusive rectangle of BackBuffer to video memory. No clipping:
// callers keep it inside the frame; an empty one copies nothing.
void PresentRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Returns at the start of the next vertical retrace.
void WaitRetrace();
void HookTimer();
void UnhookTimer();

// Waits until TickCount reaches n (signed comparison); the caller set it to 0.
void WaitUntilTick(int16_t n);
// TickCount = 0, then WaitUntilTick(n).
void WaitTicks(int16_t n);

// Back to the state before InitGraphics (tests).
void ResetScreen();
