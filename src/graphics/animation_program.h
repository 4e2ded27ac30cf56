// Reading an animation block: the frame program and the frame table. Both
// the player and the loader's check go through these, so whatever the loader
// accepted is exactly what the player can play.
#pragma once

#include <cstdint>

#include "graphics/graphics.h"

namespace AnimationBlock {

constexpr uint16_t kModeAt = 0;
constexpr uint16_t kPositionAt = 2;
constexpr uint16_t kLoopCountAt = 4;
constexpr uint16_t kLoopStartAt = 6;
constexpr uint16_t kStepsLeftAt = 8;
constexpr uint16_t kProgramLengthAt = 10;
// Program byte p (1 .. L) sits at kProgramBase + p.
constexpr uint16_t kProgramBase = 11;
// The frame table starts after the program and two unused bytes.
constexpr uint32_t kFramesBase = 14;
constexpr uint16_t kFrameHeaderBytes = 8;

struct State {
    uint16_t Position, LoopCount, LoopStart, StepsLeft;
};

struct Frame {
    uint16_t Width, Height;
    int16_t OffsetX, OffsetY;
    const uint8_t* Pixels;
};

// The program length, or 0 when the block cannot hold the header, the
// program and the two bytes after it.
uint16_t ProgramLength(const uint8_t* block, uint16_t size);

// Positions outside 1 .. L are brought back in: 0 to 1 (AnimSelect + 0 names
// no program byte), L + 1 and beyond to L.
uint16_t ClampPosition(uint16_t position, uint16_t length);

// The instruction at a position: a frame byte (no argument) or an opcode
// with its argument. False when the position lies outside 1 .. L, the byte is
// no instruction, or the argument would lie past the program.
bool ReadInstruction(const uint8_t* block, uint16_t length, uint16_t position, uint8_t& op,
                     uint8_t& argument);
inline bool IsFrameByte(uint8_t op) {
    return op >= kFirstFrameByte;
}
// Where reading goes on after an opcode at position (not a frame byte).
inline uint16_t NextPosition(uint16_t position, uint8_t op, uint8_t argument) {
    return op == OpGoto ? argument : static_cast<uint16_t>(position + 2);
}

// Runs the program from state.Position until a frame byte is read, updating
// the state as the opcodes say. False when the walk leaves 1 .. L, meets a
// byte that is no instruction, or goes round a chain of jumps for ever.
bool RunToFrame(const uint8_t* block, uint16_t length, State& state);

// Frame number n (1 for the first record) of the table, or false when the
// table does not hold that many whole records.
bool FindFrame(const uint8_t* block, uint16_t size, uint16_t length, uint16_t number, Frame& frame);

// How many whole frame records the table holds, counted up to the last
// frame number a program byte can name.
uint16_t CountFrames(const uint8_t* block, uint16_t size, uint16_t length);

}  // namespace AnimationBlock
