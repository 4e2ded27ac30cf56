// The contact sheet: PNG pages showing every resource as the game would draw
// it, each animation's frames in the order its program plays them (with how
// many calls each is held), each font's glyphs and the texts the program
// draws in it, game 7's lines and every picture. Pages are at most
// kContactPageHeight pixels high, so that ordinary image viewers open them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "formats.h"

namespace assetc {

constexpr int kContactPageWidth = 1360;
constexpr int kContactPageHeight = 2000;

// Writes the pages as DIRECTORY/NN-section.png (NN-section-K.png when a
// section needs several pages), after removing pages an earlier run left
// there; returns the paths written, in order.
std::vector<std::string> WriteContactSheet(const std::string& directory,
                                           const std::map<std::string, Bytes>& resources);

}  // namespace assetc
