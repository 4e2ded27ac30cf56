// The files a run writes that were not there before it: a run refused
// before it starts takes them away again.
#pragma once

#include <string>
#include <vector>

#include "runner/command_line.h"

namespace Runner {

class NewOutputs {
public:
    explicit NewOutputs(const CommandLine& line);
    NewOutputs(const NewOutputs&) = delete;
    NewOutputs& operator=(const NewOutputs&) = delete;
    ~NewOutputs();
    // The run has started: what it wrote stays.
    void Keep() { paths_.clear(); }

private:
    std::vector<std::string> paths_;
};

}  // namespace Runner
