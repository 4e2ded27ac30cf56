// The teacher's page checks a lesson with the parser the game uses: the page
// loads the program without running it and calls this.
#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>

#include <string>
#include <string_view>

#include "tasks/lesson.h"

// The problems of a lesson, one a line: its line number (0: the lesson as a
// whole), a tab, "warning" or "error", a tab, the text. Nothing for a lesson
// the game takes without a word. The text (UTF-8, ended by a zero byte) stays
// valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zottel_lesson_problems(const char* text) {
    static std::string answer;
    const std::string_view lesson(text);
    const auto* bytes = reinterpret_cast<const uint8_t*>(lesson.data());
    const Lesson::Result result = Lesson::Parse({bytes, lesson.size()});
    answer.clear();
    for (const Tasks::Problem& problem : result.Problems)
        answer += std::to_string(problem.Line) + "\t" + (problem.Warning ? "warning" : "error") +
                  "\t" + problem.Text + "\n";
    return answer.c_str();
}

#endif
