// Where the data folder (ZOTTEL.ZAR, the songs, the demos) is when the
// command line does not say.
#pragma once

#include <string>

namespace Runner {

// Beside the executable in the build tree; else in share/zottel beside its
// bin folder, wherever the package or `cmake --install` put the two; else
// where the build meant to install it.
std::string FindDataDir();

}  // namespace Runner
