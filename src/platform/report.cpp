// The program's reports of tasks and answers, handed to the host's listener.
#include "platform/host.h"

namespace Machine {
namespace {

ReportListener current;

}  // namespace

void ListenToReports(ReportListener listener) {
    current = std::move(listener);
}

void Report(const Fact& fact) {
    if (current) current(fact, TicksSinceStart());
}

}  // namespace Machine
