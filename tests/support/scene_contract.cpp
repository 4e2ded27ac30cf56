#include "support/scene_contract.h"

#include <algorithm>
#include <string>
#include <vector>

#include "devices/music.h"
#include "graphics/graphics.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace {

bool DacBlack() {
    const uint8_t* dac = Machine::Dac();
    return std::all_of(dac, dac + kPaletteBytes, [](uint8_t level) { return level == 0; });
}

void BlackenDac() {
    Machine::OutPort(Machine::kDacWritePort, 0);
    for (int i = 0; i < kPaletteBytes; ++i) Machine::OutPort(Machine::kDacDataPort, 0);
}

bool FontFree(const Font& font) {
    return std::all_of(font.Glyphs.begin(), font.Glyphs.end(),
                       [](const Bitmap& glyph) { return glyph.Block == nullptr; });
}

// Driver function 1 starts a song and function 3 stops it.
bool SongLeftPlaying(size_t fromLine) {
    const auto& lines = Machine::TraceLines();
    bool playing = false;
    for (size_t i = fromLine; i < lines.size(); ++i) {
        const std::string event = lines[i].substr(7);
        if (event.starts_with("music 1 ")) playing = true;
        if (event.starts_with("music 3 ")) playing = false;
    }
    return playing;
}

}  // namespace

::testing::AssertionResult KeepsSceneContract(SceneExercise exercise) {
    BlackenDac();
    FreeFont(MainFont);
    if (LastSongBuffer >= 0) {
        return ::testing::AssertionFailure() << "a song is loaded before the exercise starts";
    }
    const uint32_t freeBefore = Machine::HeapFreeTotal();
    const size_t traceFrom = Machine::TraceLines().size();
    try {
        exercise();
    } catch (const Machine::ProgramEnd& end) {
        return ::testing::AssertionFailure()
               << "the exercise ended the run (exit code " << end.Code << ")";
    }
    std::vector<std::string> faults;
    if (!DacBlack()) faults.emplace_back("the screen is not black");
    if (!FontFree(MainFont)) faults.emplace_back("MainFont still holds glyphs");
    if (LastSongBuffer >= 0) faults.emplace_back("the song's buffers are still allocated");
    if (Machine::Tracing() && SongLeftPlaying(traceFrom))
        faults.emplace_back("a song was started and not stopped");
    const uint32_t freeAfter = Machine::HeapFreeTotal();
    if (freeAfter != freeBefore) {
        faults.push_back("the heap's free total is " + std::to_string(freeAfter) + " bytes, not " +
                         std::to_string(freeBefore));
    }
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "the exercise broke the scene contract:";
    for (const std::string& fault : faults) failure << "\n  " << fault;
    return failure;
}
