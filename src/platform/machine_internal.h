// State shared by the machine's device files; not for use outside platform/.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace Machine::Internal {

// Power-on state of each device (called by Start).
void ResetVideo();
void ResetInput();
void ResetHeap(uint32_t budgetBytes);
void ResetFiles();
// Closes what the devices hold open (called by Stop).
void CloseFiles();
// Emits the DAC run counted since the last index write, if any.
void FlushDacTrace();
bool HostAttached();
// A wait that is not an idle pass (a delay, a retrace poll) happened.
void NoteWait();

}  // namespace Machine::Internal
