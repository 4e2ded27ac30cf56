// Game 7's task file, from assets/art/tasks.txt: the same format and the same
// check as a teacher's own file, warnings included (the built-in tasks are true).
#include <fstream>
#include <iterator>

#include "error.h"
#include "registry.h"
#include "tasks/tasks.h"

namespace assetc {
namespace {

Bytes Lines() {
    const std::string path = ZOTTEL_ART_DIR "/tasks.txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) Refuse("LINES.TXT", "cannot read " + path);
    const Bytes source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const Tasks::Result result = Tasks::Parse(source);
    std::string problems;
    for (const Tasks::Problem& problem : result.Problems)
        problems += "\n" + Tasks::Describe("assets/art/tasks.txt", problem);
    if (!problems.empty()) Refuse("LINES.TXT", "the built-in tasks are not sound:" + problems);
    return Tasks::EncodeLines(result.Tasks);
}

const Resource kLines("LINES.TXT", Lines);

}  // namespace
}  // namespace assetc
