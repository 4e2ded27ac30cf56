#include "graphics/animation_program.h"
#include "graphics/blit.h"
#include "graphics/graphics.h"

namespace AnimationBlock {

uint16_t ProgramLength(const uint8_t* block, uint16_t size) {
    if (block == nullptr || size < kFramesBase) return 0;
    uint16_t length = LittleEndian::Get16(block + kProgramLengthAt);
    return kFramesBase + length <= size ? length : 0;
}

uint16_t ClampPosition(uint16_t position, uint16_t length) {
    if (position == 0) return 1;
    return position > length ? length : position;
}

bool ReadInstruction(const uint8_t* block, uint16_t length, uint16_t position, uint8_t& op,
                     uint8_t& argument) {
    if (position < 1 || position > length) return false;
    const uint8_t* program = block + kProgramBase;
    op = program[position];
    argument = 0;
    if (IsFrameByte(op)) return true;
    if ((op != OpLoop && op != OpSteps && op != OpGoto) || position + 1 > length) return false;
    argument = program[position + 1];
    return true;
}

bool RunToFrame(const uint8_t* block, uint16_t length, State& state) {
    uint16_t position = state.Position;
    // Every opcode moves to a position fixed by the one it stands at, so a
    // walk that reads more than L opcodes is going round a cycle.
    for (uint32_t reads = 0; reads <= length; ++reads) {
        uint8_t op, argument;
        if (!ReadInstruction(block, length, position, op, argument)) return false;
        if (IsFrameByte(op)) {
            state.Position = position;
            return true;
        }
        position = NextPosition(position, op, argument);
        if (op == OpLoop) {
            state.LoopCount = argument;
            state.LoopStart = position;
        } else if (op == OpSteps) {
            state.StepsLeft = argument;
        }
    }
    return false;
}

bool FindFrame(const uint8_t* block, uint16_t size, uint16_t length, uint16_t number,
               Frame& frame) {
    uint32_t at = kFramesBase + length;
    for (uint16_t n = 1; n <= number; ++n) {
        if (at + kFrameHeaderBytes > size) return false;
        uint16_t width = LittleEndian::Get16(block + at);
        uint16_t height = LittleEndian::Get16(block + at + 2);
        uint32_t end = at + kFrameHeaderBytes + uint32_t{width} * height;
        if (end > size) return false;
        if (n == number) {
            frame = {width, height, static_cast<int16_t>(LittleEndian::Get16(block + at + 4)),
                     static_cast<int16_t>(LittleEndian::Get16(block + at + 6)),
                     block + at + kFrameHeaderBytes};
            return true;
        }
        at = end;
    }
    return false;
}

uint16_t CountFrames(const uint8_t* block, uint16_t size, uint16_t length) {
    constexpr uint16_t kLastFrameNumber = 255 - (kFirstFrameByte - 1);
    uint32_t at = kFramesBase + length;
    uint16_t count = 0;
    while (count < kLastFrameNumber && at + kFrameHeaderBytes <= size) {
        uint32_t end =
            at + kFrameHeaderBytes +
            uint32_t{LittleEndian::Get16(block + at)} * LittleEndian::Get16(block + at + 2);
        if (end > size) break;
        ++count;
        at = end;
    }
    return count;
}

}  // namespace AnimationBlock

namespace {

using AnimationBlock::State;

State ReadState(const uint8_t* block) {
    return {LittleEndian::Get16(block + AnimationBlock::kPositionAt),
            LittleEndian::Get16(block + AnimationBlock::kLoopCountAt),
            LittleEndian::Get16(block + AnimationBlock::kLoopStartAt),
            LittleEndian::Get16(block + AnimationBlock::kStepsLeftAt)};
}

void WriteState(uint8_t* block, const State& state) {
    LittleEndian::Put16(block + AnimationBlock::kPositionAt, state.Position);
    LittleEndian::Put16(block + AnimationBlock::kLoopCountAt, state.LoopCount);
    LittleEndian::Put16(block + AnimationBlock::kLoopStartAt, state.LoopStart);
    LittleEndian::Put16(block + AnimationBlock::kStepsLeftAt, state.StepsLeft);
}

void ApplyCommand(State& state, int16_t command) {
    if (command == AnimRestart) {
        state = {1, 0, state.LoopStart, 0};
    } else if (command == AnimStep) {
        ++state.Position;
        if (state.StepsLeft > 0) --state.StepsLeft;
        if (state.StepsLeft == 0 && state.LoopCount > 0) {
            --state.LoopCount;
            state.Position = state.LoopStart;
        }
    } else if (command >= AnimSelect && command <= AnimSelect + 63) {
        state = {static_cast<uint16_t>(command - AnimSelect), 0, state.LoopStart, 0};
    }
}

}  // namespace

void DrawAnimation(Animation& animation, int16_t x, int16_t y, int16_t command) {
    uint8_t* block = animation.Block;
    uint16_t length = AnimationBlock::ProgramLength(block, animation.Size);
    if (length == 0) return;

    State state = ReadState(block);
    ApplyCommand(state, command);
    state.Position = AnimationBlock::ClampPosition(state.Position, length);
    AnimationBlock::Frame frame;
    if (!AnimationBlock::RunToFrame(block, length, state)) return;
    uint16_t number = block[AnimationBlock::kProgramBase + state.Position] - (kFirstFrameByte - 1);
    if (!AnimationBlock::FindFrame(block, animation.Size, length, number, frame)) return;

    bool opaque = static_cast<int16_t>(LittleEndian::Get16(block)) == kOpaque;
    if (Blit::DrawPixels(frame.Pixels, frame.Width, frame.Height, opaque, x + frame.OffsetX,
                         y + frame.OffsetY)) {
        WriteState(block, state);
    }
}
