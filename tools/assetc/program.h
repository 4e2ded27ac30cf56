// Frame programs as readable text, and the checks and playback that the
// compiler and the contact sheet share.
//
// Source: words separated by blanks, new lines or "/"; "#" starts a comment.
//   frame N        show frame N (1-based; byte N + 10)
//   frames A-B     frame A, frame A+1, ..., frame B
//   loop N         OpLoop: loop back N more times to the next instruction
//   steps N        OpSteps: the loop-back check fires after N steps
//   goto P         OpGoto to position P, or to a label
//   NAME:          a label for goto
//   at P           asserts that the next instruction stands at position P
//                  (for positions the scenes select with 101 + P)
// Example: "loop 2 / steps 3 / frames 1-3 / frame 4" plays 1 2 3 three times,
// then holds 4.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace assetc {

constexpr uint8_t kOpLoop = 1;
constexpr uint8_t kOpSteps = 2;
constexpr uint8_t kOpGoto = 3;
constexpr uint8_t kFrameByte = 10;  // frame n is byte n + 10

constexpr int16_t kCmdRedraw = 0;
constexpr int16_t kCmdRestart = 1;
constexpr int16_t kCmdStep = 2;
constexpr int16_t kCmdSelect = 101;  // + position

// Throws AssetError naming the resource for unknown words, bad numbers,
// unknown labels and failed "at" assertions.
std::vector<uint8_t> AssembleProgram(const std::string& name, std::string_view source);

// Refuses a program that the game could not play: a byte that is no
// instruction, an argument past the end, a jump outside 1..L or into an
// argument, a frame past the table, or a position from which no frame is
// reached (running off the end or an endless chain of jumps).
void CheckProgram(const std::string& name, std::span<const uint8_t> program, size_t frameCount);

// Plays the commands as DrawAnimation does (every frame counts as drawn) and
// returns the frame number shown by each.
std::vector<int> PlayProgram(std::span<const uint8_t> program, std::span<const int16_t> commands);

struct FrameRun {
    int Frame = 0;
    int Calls = 0;  // how many calls in a row show it
};
// Restart followed by maxSteps steps, as runs of the same frame; a hold at
// the end counts once. What the contact sheet shows.
std::vector<FrameRun> FramesInProgramOrder(std::span<const uint8_t> program, int maxSteps = 120);

}  // namespace assetc
