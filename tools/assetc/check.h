// The checks every compiled resource passes before it goes into the archive.
#pragma once

#include <map>
#include <string>

#include "formats.h"

namespace assetc {

// Decodes the resource by its kind (.PCX, .SPR, .ANM, .FNT, LINES.TXT) and
// refuses it, naming it, when the game could not load or use it.
void CheckResource(const std::string& name, const Bytes& bytes);
// Checks that need several resources: every text the program draws in a
// font has its glyphs and fits its place (game 7's task lines included).
void CheckTogether(const std::map<std::string, Bytes>& resources);

// StringWidth as the game computes it: glyph width + 2, or 9 without glyph.
int StringWidth(const std::vector<Glyph>& glyphs, const std::string& text);

// Game 7's task file: nine pairs of 19-byte records (one unused byte, 16
// characters, two unused bytes).
constexpr int kLinePairs = 9;
constexpr int kLineRecordBytes = 19;
constexpr int kLineTextLength = 16;
struct LinePair {
    std::string Task;
    std::string Solution;
};
std::vector<LinePair> ReadLines(const std::string& name, const Bytes& bytes);

}  // namespace assetc
