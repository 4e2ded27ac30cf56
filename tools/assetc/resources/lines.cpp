// Game 7's task file from assets/art/lines.txt: each text centred in 16
// characters and stored as a 19-byte record, one unused byte in front and
// CR LF behind, so the file is also a plain text with 17-character lines.
#include <fstream>

#include "check.h"
#include "error.h"
#include "registry.h"

namespace assetc {
namespace {

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

std::string Centred(const std::string& text) {
    if (text.size() > kLineTextLength)
        Refuse("LINES.TXT", "\"" + text + "\" is over 16 characters");
    size_t left = (kLineTextLength - text.size()) / 2;
    return std::string(left, ' ') + text + std::string(kLineTextLength - left - text.size(), ' ');
}

void PutRecord(Bytes& out, const std::string& text) {
    out.push_back(' ');
    out.insert(out.end(), text.begin(), text.end());
    out.push_back('\r');
    out.push_back('\n');
}

Bytes Lines() {
    std::ifstream in(ZOTTEL_ART_DIR "/lines.txt");
    if (!in) Refuse("LINES.TXT", "cannot read assets/art/lines.txt");
    Bytes out;
    int pairs = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        size_t bar = line.find('|');
        if (bar == std::string::npos) Refuse("LINES.TXT", "line \"" + line + "\" has no \"|\"");
        // The solution keeps the task's layout: digits stand where its "?" were.
        std::string task = Trimmed(line.substr(0, bar));
        std::string solution = Trimmed(line.substr(bar + 1));
        size_t left = (kLineTextLength - std::min<size_t>(task.size(), kLineTextLength)) / 2;
        PutRecord(out, Centred(task));
        std::string placed = std::string(left, ' ') + solution;
        placed.resize(kLineTextLength, ' ');
        PutRecord(out, placed);
        ++pairs;
    }
    if (pairs != kLinePairs) Refuse("LINES.TXT", "needs nine pairs, has " + std::to_string(pairs));
    return out;
}

const Resource kLines("LINES.TXT", Lines);

}  // namespace
}  // namespace assetc
