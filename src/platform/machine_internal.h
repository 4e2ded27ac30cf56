// State shared by the machine's device files; not for use outside platform/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
Host& CurrentHost();
// A screenshot NAME: NAME.png in the shots folder (when the run has one), a
// trace line; one that cannot be written ends the run (FailOutput).
void TakeShot(const std::string& name);
// A wait that is not an idle pass (a delay, a retrace poll) happened.
void NoteWait();

}  // namespace Machine::Internal
