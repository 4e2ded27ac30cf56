// State shared by the machine's device files; not for use outside platform/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace Machine::Internal {

// Power-on state of each device (called by Start).
void ResetVideo();
void ResetInput();
void ResetHeap(uint32_t budgetBytes);
void ResetFiles();
// Closes what the devices hold open (called by Stop).
void CloseFiles();
// Completes the line of the DAC run counted since the last index write, if any.
void FlushDacTrace();
// A trace line whose event is known only later (a run of DAC writes): it
// takes its place and tick now, its event from CompleteTraceLine.
size_t ReserveTraceLine();
void CompleteTraceLine(size_t line, std::string_view event);
bool HostAttached();
// A wait that is not an idle pass (a delay, a retrace poll) happened.
void NoteWait();

// What the host has handed the input devices so far and the program has not
// taken yet: a recording compares two of these around each idle pass.
struct InputState {
    size_t keyCount = 0;  // keystrokes queued
    int x = 0, y = 0;     // host pointer
    int pressX = 0, pressY = 0;
    uint16_t presses = 0;
    bool operator==(const InputState&) const = default;
};
InputState CurrentInput();
// The queued keystrokes from position `from` on (oldest first).
std::vector<uint16_t> QueuedKeysFrom(size_t from);
// Undoes what a host handed over since `state` was taken (keys added,
// pointer moved, presses), as long as the program has read nothing since.
void RestoreInput(const InputState& state);

}  // namespace Machine::Internal
