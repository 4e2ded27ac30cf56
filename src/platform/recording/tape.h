// A recording of a run: everything the host gave the machine, as readable
// text (docs/recording.md). The format and its reader and writer; the host
// that records and replays is in tape_host.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "output/output_file.h"
#include "platform/host.h"

namespace Machine::Tape {

constexpr int kFormat = 1;

// One thing the host did during an idle pass.
struct Event {
    enum Kind : uint8_t { Key, Pointer, Press, PressAgain, Shot, Line, Quit } kind = Key;
    uint16_t keystroke = 0;
    int x = 0, y = 0;  // Pointer, Press: the host pointer in the picture
    int code = 0;      // Quit: exit code
    std::string text;  // Shot: name; Line: the host's line on standard output
    bool operator==(const Event&) const = default;
};

// The host call that made an idle pass.
enum class PassKind : char { Input = 'i', Ticks = 't', Wait = 'w' };

// A pass in which the host did something, or the moment the program asked
// for its random seed.
struct Entry {
    bool isSeed = false;
    uint64_t pass = 0;  // the pass's number (the first is 1); a seed: passes before it
    uint64_t tick = 0;  // timer ticks delivered when the pass began
    PassKind kind = PassKind::Input;
    uint32_t seed = 0;
    // 0: the pass ended at its usual moment (the next tick, or 1 ms for a
    // glance); else the microseconds it lasted, ended early by input.
    uint32_t lastedUs = 0;
    std::vector<Event> events;
};

struct Header {
    std::string version;  // the program's
    std::string data;     // DataChecksum of the data folder
    uint32_t heapBytes = 0;
    bool mouse = true;
    bool musicDriver = true;  // as the host left it when the run started
    std::string host;         // "desktop" or "headless": informational
    std::string language;     // the texts' language; empty: German (no line)
    // The local date and time the session began, "2026-12-26 09:14:05", as
    // its results show it; empty: unknown (no line; a headless run).
    std::string started;
};

// A recording that was read and checked. Its entries stay the text they
// were written as, read again one at a time as a replay reaches them
// (Entries): a replay holds little beside the file's own bytes, however
// long the run.
struct Recording {
    Header header;
    int endCode = 0;
    uint64_t endPass = 0;  // passes of the whole run
    uint64_t endTick = 0;
    std::vector<uint32_t> seeds;  // every seed the run read, in order
    std::string text;             // the whole recording, LF line ends
    size_t entriesAt = 0;         // where the entries' lines begin in text
    size_t entriesEnd = 0;        // and where the end line begins
};

// Reads a whole recording and checks every line. On failure, error says in
// a few words what is wrong: not a recording, truncated, damaged (and
// where), another version.
bool Parse(std::string text, Recording& out, std::string& error);
bool Load(const std::string& path, Recording& out, std::string& error);

// The entries of a recording that Parse accepted, in order. The recording
// must outlive this.
class Entries {
public:
    Entries() = default;
    explicit Entries(const Recording& recording);
    // Reads the next entry into entry; false after the last.
    bool Next(Entry& entry);

private:
    std::string_view rest_;
    uint64_t pass_ = 0;
    uint64_t tick_ = 0;
};

// Writes a recording as the run goes, one line at a time, beside its target
// (so that what was recorded survives a run that ends badly, reading as
// truncated); the end line puts it in the target's place.
class Writer {
public:
    Writer() = default;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();
    bool Open(const std::string& path, std::string& error);
    void WriteHeader(const Header& header);
    void Write(const Entry& entry);
    // The last line: how the run ended, and the checksum of all before it.
    void WriteEnd(int code, uint64_t pass, uint64_t tick);
    bool Failed() const { return failed_; }
    const std::string& Path() const { return path_; }

private:
    void Put(const std::string& line);
    Output::File file_;
    std::string path_;
    uint64_t sum_ = 0;
    bool failed_ = false;
    uint64_t lastPass_ = 0;
    uint64_t lastTick_ = 0;
};

// The version this program writes into its recordings and expects in them.
std::string ProgramVersion();
// Checksum (16 hex digits) of the archive and the songs a run with these
// options reads.
std::string DataChecksum(const Options& options);

}  // namespace Machine::Tape
