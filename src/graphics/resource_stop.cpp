#include "graphics/resource_stop.h"

#include <string>

#include "devices/runtime/runtime.h"
#include "platform/platform.h"

void StopOnDamagedResource(std::string_view name, std::string_view fault) {
    Machine::SetVideoMode(3);
    std::string line = "Damaged resource ";
    line.append(name).append(" (").append(fault).append(") ! Program aborted...");
    WriteLine(line);
    EndProgram(1);
}
