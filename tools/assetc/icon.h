// The desktop icon: Zottel on a patch of sky and meadow, drawn in the game's
// palette at 64 pixels and written as PNGs in the sizes desktops look for.
#pragma once

#include <string>
#include <vector>

namespace assetc {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Writes DIRECTORY/zottel-N.png for every size; returns the paths.
std::vector<std::string> WriteIcons(const std::string& directory);

}  // namespace assetc
