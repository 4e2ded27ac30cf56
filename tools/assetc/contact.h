// The contact sheet: one PNG showing every resource as the game would draw
// it, each animation's frames in the order its program plays them (with how
// many calls each is held), each font's glyphs and the texts the program
// draws in it.
#pragma once

#include <map>
#include <string>

#include "formats.h"

namespace assetc {

void WriteContactSheet(const std::string& pngPath, const std::map<std::string, Bytes>& resources);

}  // namespace assetc
