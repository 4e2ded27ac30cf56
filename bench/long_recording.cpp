// long_recording: writes a recording of COUNT passes of one kind, each a
// tick after the one before, for measuring what a replay of a long
// recording costs (scripts/measure-replay.sh). The densest lines a
// recording can hold: `m1,2` (pointer motion, 5 bytes) or `c` (one more
// press, 2 bytes) a tick. Its data checksum matches no data: replay it with
// --any-data; it goes another way than the program at once, after it has
// been read and checked whole.
//
//   long_recording OUT COUNT [pointer|click]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/recording/tape.h"

namespace Tape = Machine::Tape;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: long_recording OUT COUNT [pointer|click]\n", stderr);
        return 2;
    }
    const uint64_t count = std::strtoull(argv[2], nullptr, 10);
    const bool clicks = argc > 3 && std::string(argv[3]) == "click";
    Tape::Writer writer;
    std::string error;
    if (!writer.Open(argv[1], error)) {
        std::fprintf(stderr, "long_recording: %s\n", error.c_str());
        return 1;
    }
    Tape::Header header;
    header.version = Tape::ProgramVersion();
    header.data = "0000000000000000";
    header.heapBytes = 573440;
    header.host = "headless";
    writer.WriteHeader(header);
    Tape::Entry entry;
    entry.events.resize(1);
    for (uint64_t pass = 1; pass <= count; ++pass) {
        entry.pass = entry.tick = pass;
        Tape::Event& event = entry.events[0];
        event.kind = clicks ? Tape::Event::PressAgain : Tape::Event::Pointer;
        event.x = pass % 2 ? 1 : 2;
        event.y = pass % 2 ? 2 : 1;
        writer.Write(entry);
    }
    writer.WriteEnd(0, count + 1, count + 1);
    if (writer.Failed()) {
        std::fprintf(stderr, "long_recording: %s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
