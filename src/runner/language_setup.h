// --lang, or the language of the desktop or the browser.
#pragma once

#include "runner/command_line.h"

namespace Runner {

// Sets the run's language: --lang (refused, after a message, when the archive
// has no texts for it), else on the desktop the locale's, else German. German
// leaves Language empty. Returns false when --lang cannot be used.
bool UseLanguage(CommandLine& line);

}  // namespace Runner
