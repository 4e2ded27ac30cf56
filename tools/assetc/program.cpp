#include "program.h"

#include <charconv>
#include <map>
#include <set>

#include "error.h"

namespace assetc {
namespace {

std::vector<std::string> Words(std::string_view source) {
    std::vector<std::string> words;
    std::string word;
    bool comment = false;
    for (char c : source) {
        if (c == '\n') comment = false;
        if (c == '#') comment = true;
        bool separator = comment || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/';
        if (!separator) word += c;
        if (separator && !word.empty()) words.push_back(std::move(word)), word.clear();
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

int Number(const std::string& name, const std::string& word, int lowest, int highest) {
    int value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < lowest ||
        value > highest) {
        Refuse(name, "frame program: \"" + word + "\" is not a number from " +
                         std::to_string(lowest) + " to " + std::to_string(highest));
    }
    return value;
}

struct Assembly {
    std::vector<uint8_t> Bytes;
    std::map<std::string, int> Labels;                   // label -> position
    std::vector<std::pair<size_t, std::string>> Fixups;  // byte index -> label
};

void PutFrame(const std::string& name, Assembly& out, int frame) {
    if (frame < 1 || frame > 255 - kFrameByte)
        Refuse(name, "frame program: no frame " + std::to_string(frame));
    out.Bytes.push_back(static_cast<uint8_t>(frame + kFrameByte));
}

void PutFrames(const std::string& name, Assembly& out, const std::string& range) {
    size_t dash = range.find('-');
    if (dash == std::string::npos)
        Refuse(name, "frame program: \"frames " + range + "\" needs A-B");
    int first = Number(name, range.substr(0, dash), 1, 245);
    int last = Number(name, range.substr(dash + 1), 1, 245);
    int step = first <= last ? 1 : -1;
    for (int f = first; f != last + step; f += step) PutFrame(name, out, f);
}

}  // namespace

std::vector<uint8_t> AssembleProgram(const std::string& name, std::string_view source) {
    std::vector<std::string> words = Words(source);
    Assembly out;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.back() == ':') {
            out.Labels[word.substr(0, word.size() - 1)] = static_cast<int>(out.Bytes.size()) + 1;
            continue;
        }
        if (i + 1 >= words.size())
            Refuse(name, "frame program: \"" + word + "\" needs an argument");
        const std::string& argument = words[++i];
        if (word == "frame") {
            PutFrame(name, out, Number(name, argument, 1, 245));
        } else if (word == "frames") {
            PutFrames(name, out, argument);
        } else if (word == "loop" || word == "steps") {
            out.Bytes.push_back(word == "loop" ? kOpLoop : kOpSteps);
            out.Bytes.push_back(static_cast<uint8_t>(Number(name, argument, 0, 255)));
        } else if (word == "goto") {
            out.Bytes.push_back(kOpGoto);
            bool numeric = argument.find_first_not_of("0123456789") == std::string::npos;
            if (!numeric) out.Fixups.emplace_back(out.Bytes.size(), argument);
            out.Bytes.push_back(static_cast<uint8_t>(numeric ? Number(name, argument, 1, 255) : 0));
        } else if (word == "at") {
            int position = Number(name, argument, 1, 65535);
            if (position != static_cast<int>(out.Bytes.size()) + 1) {
                Refuse(name, "frame program: the instruction after \"at " + argument +
                                 "\" stands at position " + std::to_string(out.Bytes.size() + 1));
            }
        } else {
            Refuse(name, "frame program: unknown word \"" + word + "\"");
        }
    }
    for (const auto& [at, label] : out.Fixups) {
        auto found = out.Labels.find(label);
        if (found == out.Labels.end()) Refuse(name, "frame program: no label \"" + label + "\"");
        out.Bytes[at] = static_cast<uint8_t>(found->second);
    }
    CheckProgram(name, out.Bytes, 255);
    return out.Bytes;
}

void CheckProgram(const std::string& name, std::span<const uint8_t> program, size_t frameCount) {
    const int length = static_cast<int>(program.size());
    if (length == 0 || length > 65535) Refuse(name, "frame program is empty or too long");
    auto byteAt = [&](int position) { return program[position - 1]; };
    // Instruction starts, read from position 1 on.
    std::set<int> starts;
    for (int p = 1; p <= length;) {
        starts.insert(p);
        uint8_t b = byteAt(p);
        if (b == 0 || (b > kOpGoto && b <= kFrameByte)) {
            Refuse(name, "frame program: byte " + std::to_string(b) + " at position " +
                             std::to_string(p) + " is no instruction");
        }
        if (b > kFrameByte && static_cast<size_t>(b - kFrameByte) > frameCount) {
            Refuse(name, "frame program: frame " + std::to_string(b - kFrameByte) +
                             " at position " + std::to_string(p) + " is past the frame table");
        }
        if (b <= kOpGoto && p == length)
            Refuse(name, "frame program: last instruction lacks its argument");
        p += b <= kOpGoto ? 2 : 1;
    }
    for (int start : starts) {
        int p = start;
        for (int moves = 0; byteAt(p) <= kOpGoto; ++moves) {
            if (moves > length)
                Refuse(name, "frame program: endless jumps from position " + std::to_string(start));
            int next = byteAt(p) == kOpGoto ? byteAt(p + 1) : p + 2;
            if (next < 1 || next > length || !starts.count(next)) {
                Refuse(name, "frame program: from position " + std::to_string(start) +
                                 " it reaches position " + std::to_string(next) +
                                 ", which is outside 1.." + std::to_string(length) +
                                 " or inside an instruction");
            }
            p = next;
        }
    }
}

std::vector<int> PlayProgram(std::span<const uint8_t> program, std::span<const int16_t> commands) {
    const int length = static_cast<int>(program.size());
    int position = 1, loopCount = 0, loopStart = 1, stepsLeft = 0;
    std::vector<int> shown;
    for (int16_t command : commands) {
        if (command == kCmdRestart) {
            position = 1, loopCount = 0, stepsLeft = 0;
        } else if (command == kCmdStep) {
            ++position;
            if (stepsLeft > 0) --stepsLeft;
            if (stepsLeft == 0 && loopCount > 0) --loopCount, position = loopStart;
        } else if (command >= kCmdSelect && command <= kCmdSelect + 63) {
            position = command - kCmdSelect, loopCount = 0, stepsLeft = 0;
        }
        if (position >= length + 1) position = length;
        if (position < 1) position = 1;
        while (program[position - 1] <= kOpGoto) {
            uint8_t op = program[position - 1];
            uint8_t argument = program[position];
            if (op == kOpGoto) {
                position = argument;
                continue;
            }
            position += 2;
            if (op == kOpLoop) loopCount = argument, loopStart = position;
            if (op == kOpSteps) stepsLeft = argument;
        }
        shown.push_back(program[position - 1] - kFrameByte);
    }
    return shown;
}

std::vector<FrameRun> FramesInProgramOrder(std::span<const uint8_t> program, int maxSteps) {
    std::vector<int16_t> commands{kCmdRestart};
    commands.insert(commands.end(), static_cast<size_t>(maxSteps), kCmdStep);
    std::vector<FrameRun> runs;
    for (int frame : PlayProgram(program, commands)) {
        if (!runs.empty() && runs.back().Frame == frame) {
            ++runs.back().Calls;
        } else {
            runs.push_back({frame, 1});
        }
    }
    if (runs.size() > 1) runs.back().Calls = 1;
    return runs;
}

}  // namespace assetc
