// The graphics library's records and drawing operations: bitmaps, PCX
// pictures, palette fades, animations and fonts, plus the picture buffers
// every screen and scene shares. The back buffer, clip window and tick
// counter live in screen.h.
//
// Representation. Every picture lives in a heap block from Allocate; a record
// here is a view of such a block: its address and the number of bytes it
// holds (the size it was allocated with, which is also what Release needs).
// The bytes in the block keep the layout of the files they came from, so the
// 16-bit fields are little-endian wherever they sit. Because each record
// carries its size, no operation here reads or writes outside the block: a
// header that claims more than the block holds is simply not drawn. The
// loaders go further and refuse such a resource at load, so a scene never
// runs with a damaged figure.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/screen.h"

// ---- Bitmap -------------------------------------------------------------------

// Block layout: Mode (1 = opaque, anything else = colour 0 transparent),
// Width, Height, then Width x Height colour bytes, rows top to bottom.
struct Bitmap {
    uint8_t* Block = nullptr;
    uint16_t Size = 0;  // bytes in Block; at least 6 + Width x Height to be drawn
};

constexpr uint16_t kBitmapHeaderBytes = 6;
constexpr int16_t kOpaque = 1;

// Copies the bitmap into BackBuffer with its top-left pixel at (x, y),
// clipped against the clip window. Opaque bitmaps overwrite their rectangle;
// the others leave the picture visible through their colour-0 pixels. A
// bitmap outside the window, of zero size, or whose header claims more
// pixels than its block holds, draws nothing.
void DrawBitmap(const Bitmap& bitmap, int16_t x, int16_t y);
// Stores mode, width and height as the header of dest and copies the
// rectangle of BackBuffer at (x, y) into its pixels. Only the part inside the
// clip window is copied, at the place it has in the stored rows; the rest of
// the stored bytes keep what they held, so drawing the capture back at the
// same place restores exactly what was there. When dest is smaller than
// 6 + width x height bytes nothing is written.
void CaptureBitmap(Bitmap& dest, int16_t x, int16_t y, int16_t width, int16_t height, int16_t mode);
// The stored fields (0 for a block too short to hold a header).
uint16_t BitmapWidth(const Bitmap& bitmap);
uint16_t BitmapHeight(const Bitmap& bitmap);
int16_t BitmapMode(const Bitmap& bitmap);

// ---- Sprite and animation resources --------------------------------------------

// Loads a ".SPR" resource whole: the file's 12-byte header is skipped and the
// rest read into a block of (resource size - 12 + extraBytes) bytes. The
// block belongs to the caller, who gives it back with FreeSprite. A resource
// shorter than its header, larger than a block can be, or whose bitmap does
// not fit its bytes stops the run with a message naming the resource.
Bitmap LoadSprite(std::string_view name, uint16_t extraBytes = 0);
// Releases the block (if any) and empties the record.
void FreeSprite(Bitmap& bitmap);

// ---- PCX pictures ---------------------------------------------------------------

constexpr uint16_t kScreenPixels = 64000;
constexpr uint16_t kPaletteBytes = 768;
constexpr uint16_t kPcxWorkBytes = 65535;

// Decodes a 320 x 200, 256-colour PCX resource into image (made an opaque
// 320 x 200 bitmap) and its palette, shifted to 6-bit DAC values, into the
// 768 bytes at palette. Returns false, changing nothing, when the heap has no
// block for the 65,535-byte working buffer or image is smaller than a
// full-screen bitmap. A damaged file gives a wrong picture: bytes the
// resource does not have read as 0.
bool LoadPcx(std::string_view name, Bitmap& image, uint8_t* palette);

// ---- Palette fades ----------------------------------------------------------------

// Fade the DAC entries first .. first + count - 1 from the palette bytes
// (entry k of the range from bytes 3k .. 3k + 2) to black and back, step
// levels per pass, pacing each group of 64 entries by the vertical retrace.
// The system always calls them with (Palette, 0, 256, 4).
void FadeOut(const uint8_t* palette, int16_t first, int16_t count, int16_t step);
void FadeIn(const uint8_t* palette, int16_t first, int16_t count, int16_t step);

// ---- Animations -----------------------------------------------------------------

// Block layout: Mode, Position, LoopCount, LoopStart, StepsLeft (the playback
// state, updated by DrawAnimation), ProgramLength L, L program bytes, 2 unused
// bytes, then frame records (Width, Height, OffsetX, OffsetY, pixels).
struct Animation {
    uint8_t* Block = nullptr;
    uint16_t Size = 0;  // bytes in Block
};

constexpr int16_t AnimRedraw = 0;
constexpr int16_t AnimRestart = 1;
constexpr int16_t AnimStep = 2;
constexpr int16_t AnimSelect = 101;  // + program position, 0 to 63

constexpr uint8_t OpLoop = 1;
constexpr uint8_t OpSteps = 2;
constexpr uint8_t OpGoto = 3;
constexpr uint8_t kFirstFrameByte = 11;  // program byte of frame 1

// Applies the command to the playback state, runs the frame program to the
// next frame and draws it at (x, y) plus the frame's offset, clipped like a
// bitmap. The state is written back only when the frame was drawn, so a
// figure that is off-screen does not advance. Position 0 (AnimSelect + 0)
// counts as position 1. A position the program cannot play from (a jump into
// an argument byte) draws nothing and leaves the state as it was.
void DrawAnimation(Animation& animation, int16_t x, int16_t y, int16_t command);

// Loads a ".ANM" resource whole, as LoadSprite does. Besides the sizes, the
// loader plays the program through: every instruction, read from position 1,
// and the stored state must lead within 1 .. L to a frame of the table,
// without an endless chain of jumps. Anything else stops the run with a
// message naming the resource.
Animation LoadAnimation(std::string_view name);
void FreeAnimation(Animation& animation);

// ---- Fonts and text ---------------------------------------------------------------

constexpr int16_t kMissingGlyphAdvance = 9;
constexpr int16_t kGlyphGap = 2;

// A font owns its glyph bitmaps, one heap block each; null where the font has
// no glyph for a character code.
struct Font {
    std::string Name;
    int16_t Height = 0;  // of the first glyph in the file; the line height
    std::array<Bitmap, 256> Glyphs{};
};

// Reads a ".FNT" resource ("KQFFFONT0100", glyph count, glyph records), every
// glyph stored with the given mode. Wrong magic: false, font untouched.
// Too little memory for a glyph, or glyph records running past the end of the
// file: false, every glyph of the load released. Glyphs the font already held
// are released first.
bool LoadFont(Font& font, std::string_view name, int16_t mode);
// Releases every glyph; Name and Height stay.
void FreeFont(Font& font);
// Draws the text glyph by glyph from (x, y) to the right, each glyph's top on
// row y, advancing by its width + 2, or by 9 for a code without a glyph.
void DrawString(int16_t x, int16_t y, const Font& font, std::string_view text);
// How far DrawString would advance x for the text.
int16_t StringWidth(const Font& font, std::string_view text);

// ---- Shared picture buffers ---------------------------------------------------------

// Allocated and filled by the shell, used by every screen and scene: the
// full-screen picture every PCX is decoded into, its palette, the one font
// slot the screens share and the clock of timed mode.
constexpr uint16_t kBackgroundImageBytes = 64008;

extern Bitmap BackgroundImage;
extern uint8_t* Palette;  // 768 bytes: red, green, blue per entry, 6 bits each
extern Font MainFont;
extern Animation ClockAnimation;

// Forgets the shared buffers (without releasing them): the state at program
// start, for tests.
void ResetPictures();
