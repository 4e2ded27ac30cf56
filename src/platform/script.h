// Scripted input for a run: one command per line, run by the host from its
// idle passes, in virtual time headless and in real time on the desktop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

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

// Parses a whole script; on a bad line returns false with a one-line message
// that names the line and what is wrong with it.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error);

class ScriptRunner {
public:
    // Reads the script at path; a script that writes shots needs shotsDir.
    bool Load(const std::string& path, const std::string& shotsDir, std::string& error);
    void Set(std::vector<ScriptCommand> commands) { commands_ = std::move(commands); }
    // Runs every command that may run at this idle pass, handing its input
    // to `input`; a command that must wait (ticks, wait) stops the run until
    // a later pass.
    void Run(IdleReason reason, InputSink& input);
    bool Finished() const { return next_ >= commands_.size(); }
    bool Loaded() const { return !commands_.empty(); }
    // What the script still waits for, as one line ("the script's `wait` on
    // line 6 never ended, ..."), or nothing when it has run out.
    std::string Pending() const;

private:
    bool RunOne(const ScriptCommand& command, IdleReason reason, InputSink& input);
    bool WaitDone(IdleReason reason);
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    // The tick at which the current command was reached: the run's start
    // for the first, else when the one before it was done.
    uint64_t reachedTick_ = 0;
    // The latest look for input of this wait that found nothing queued.
    bool looked_ = false;
    InputLook lastLook_ = InputLook::Keys;
};

}  // namespace Machine
