#include "graphics/resource_stop.h"

#include <string>

#include "devices/runtime/runtime.h"
#include "platform/platform.h"

void StopOnDamagedResource(std::string_view name, std::string_view fault) {
    Machine::SetVideoMode(3);
    std::string line = "Resource ";
    line.append(name).append(" is damaged: ").append(fault);
    WriteLine(line);
    EndProgram(1);
}
