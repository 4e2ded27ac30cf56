// The desktop session's environment, as SDL reads it.
#pragma once

#include <SDL2/SDL_stdinc.h>

namespace Machine::Sdl {

// True when the variable is set to something other than the empty string.
inline bool EnvironmentSet(const char* name) {
    const char* value = SDL_getenv(name);
    return value && *value;
}

}  // namespace Machine::Sdl
