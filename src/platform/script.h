// Scripted input for a run: one command per line, run by the host from its
// idle passes, in virtual time headless and in real time on the desktop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace Machine {

struct ScriptCommand {
    enum Kind { Key, Move, Click, Ticks, Wait, Shot, Quit } kind = Quit;
    uint16_t keystroke = 0;
    int x = 0, y = 0;
    bool moves = false;  // Click with a position
    uint32_t count = 0;  // Ticks
    std::string name;    // Shot
    int line = 0;
};

// Parses a whole script; on a bad line returns false with a message that
// names the line.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error);

class ScriptRunner {
public:
    bool Load(const std::string& path, std::string& error);
    void Set(std::vector<ScriptCommand> commands) { commands_ = std::move(commands); }
    // Runs every command that may run at this idle pass; a command that
    // must wait (ticks, wait) stops the run until a later pass.
    void Run(IdleReason reason);
    bool Finished() const { return next_ >= commands_.size(); }
    bool Loaded() const { return !commands_.empty(); }

private:
    bool RunOne(const ScriptCommand& command, IdleReason reason);
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    bool ticking_ = false;
    uint64_t tickDeadline_ = 0;
};

}  // namespace Machine
