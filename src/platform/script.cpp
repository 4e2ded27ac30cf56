#include "platform/script.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/host.h"

namespace Machine {
namespace {

// Keys without a character: 0 with the PC scan code.
const std::map<std::string, uint16_t> kNamedKeys = {
    {"enter", KeystrokeForCharacter(13)},
    {"space", KeystrokeForCharacter(' ')},
    {"esc", KeystrokeForCharacter(27)},
    {"backspace", KeystrokeForCharacter(8)},
    {"tab", KeystrokeForCharacter(9)},
    {"up", 0x48 << 8},
    {"down", 0x50 << 8},
    {"left", 0x4B << 8},
    {"right", 0x4D << 8},
    {"home", 0x47 << 8},
    {"end", 0x4F << 8},
    {"f1", 0x3B << 8},
    {"f2", 0x3C << 8},
};

bool ParseKey(const std::string& word, uint16_t& keystroke) {
    if (auto it = kNamedKeys.find(word); it != kNamedKeys.end()) {
        keystroke = it->second;
        return true;
    }
    if (word.size() != 1) return false;
    keystroke = KeystrokeForCharacter(word[0]);
    return true;
}

bool ParseLine(std::istringstream& in, const std::string& verb, int line,
               std::vector<ScriptCommand>& out) {
    ScriptCommand c;
    c.line = line;
    std::string word;
    if (verb == "key") {
        c.kind = ScriptCommand::Key;
        if (!(in >> word) || !ParseKey(word, c.keystroke)) return false;
    } else if (verb == "type") {
        if (!(in >> word)) return false;
        for (char ch : word) {
            c.kind = ScriptCommand::Key;
            c.keystroke = KeystrokeForCharacter(ch);
            out.push_back(c);
        }
        return true;
    } else if (verb == "move" || verb == "click") {
        c.kind = verb == "move" ? ScriptCommand::Move : ScriptCommand::Click;
        c.moves = static_cast<bool>(in >> c.x >> c.y);
        if (!c.moves && c.kind == ScriptCommand::Move) return false;
    } else if (verb == "ticks") {
        c.kind = ScriptCommand::Ticks;
        if (!(in >> c.count)) return false;
    } else if (verb == "wait") {
        c.kind = ScriptCommand::Wait;
    } else if (verb == "shot") {
        c.kind = ScriptCommand::Shot;
        if (!(in >> c.name) || c.name.find('/') != std::string::npos) return false;
    } else if (verb != "quit") {
        return false;
    }
    out.push_back(c);
    return true;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& commands,
                 std::string& error) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string verb;
        if (!(in >> verb)) continue;
        if (!ParseLine(in, verb, number, commands)) {
            error = "script line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    return true;
}

bool ScriptRunner::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open script " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), commands_, error);
}

void ScriptRunner::Run(IdleReason reason) {
    while (next_ < commands_.size() && RunOne(commands_[next_], reason)) {
        ++next_;
        reachedTick_ = TicksSinceStart();
    }
}

// A single look for input may be a screen throwing away what came too early
// (a flush looks for a click, then for keys); a program that looks for the
// same input twice in a row, finding nothing, is in the loop that waits for it.
bool ScriptRunner::WaitDone(IdleReason reason) {
    if (reason != IdleReason::Input || KeystrokeQueued()) return false;
    const InputLook look = CurrentInputLook();
    if (!looked_ || look != lastLook_) {
        looked_ = true;
        lastLook_ = look;
        return false;
    }
    looked_ = false;
    return true;
}

bool ScriptRunner::RunOne(const ScriptCommand& c, IdleReason reason) {
    switch (c.kind) {
        case ScriptCommand::Key:
            PushKeystroke(c.keystroke);
            return true;
        case ScriptCommand::Move:
        case ScriptCommand::Click:
            if (c.moves) SetMousePosition(c.x, c.y);
            if (c.kind == ScriptCommand::Click) {
                if (MousePresent())
                    AddMousePress();
                else
                    PushKeystroke(KeystrokeForCharacter(13));
            }
            return true;
        case ScriptCommand::Ticks:
            return TicksSinceStart() >= reachedTick_ + c.count;
        case ScriptCommand::Wait:
            return WaitDone(reason);
        case ScriptCommand::Shot: {
            const std::string& dir = CurrentOptions().ShotsDir;
            WriteScreenshot((dir.empty() ? std::string(".") : dir) + "/" + c.name + ".png");
            Trace("shot " + c.name);
            return true;
        }
        case ScriptCommand::Quit:
            throw ProgramEnd{0};
    }
    return true;
}

}  // namespace Machine
