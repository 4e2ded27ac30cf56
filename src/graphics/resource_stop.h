// The orderly stop for a resource the program cannot use.
#pragma once

#include <string_view>

// Ends the run as a missing resource does: text mode, one line naming the
// resource and what is wrong with it, exit code 1.
[[noreturn]] void StopOnDamagedResource(std::string_view name, std::string_view fault);
