// Files a run or a tool writes. Each is made beside its target and put in
// its place only when it is complete, so a run that fails or is refused
// leaves every existing file as it was; and no output may be a file the
// run reads.
//
//   target                  Open                        Commit
//   does not exist          new file beside it          renamed to the target
//   a regular file          new file beside it (its     renamed over it
//                           mode kept)
//   a link to a file        as the file it leads to     the link stays
//   a link to nothing       refused                     -
//   a character device      opened without blocking,    flushed (its error
//   (/dev/null, a terminal) written directly            counts)
//   a folder, a named       refused: "is a folder",     -
//   pipe, a socket, a disk  "is not a file"
//   not writable            refused ("Permission denied")
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace Output {

// A file as a message names it: what it is for (an option such as "--trace",
// or "the data archive"; may be empty) and its path.
struct Named {
    std::string what;
    std::string path;
};

// Empty when `output` is none of `others` (the inputs of the run and the
// outputs before it); else the refusal, naming both, such as "--trace F is
// the same file as --replay F". The same file: the same device and inode, or
// the same path once links and dots are resolved. Call it before anything is
// opened for writing.
std::string SameFile(const Named& output, const std::vector<Named>& others);

// The files the run reads, which no File may replace: Open refuses them,
// naming both (as SameFile). Set once, before the run.
void Protect(std::vector<Named> inputs);
// The refusal Open gives `target` for being one of them, or nothing.
std::string Protected(const Named& target);

// From now on SIGINT, SIGTERM and SIGHUP remove every new file still being
// written before they end the process as they would: an interrupted run
// leaves no part behind. Only for signals nobody else has taken (SDL turns
// SIGINT and SIGTERM into a closed window, which ends the run in order).
void DiscardOnSignals();

// One output while it is written. Discarded unless committed.
class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { Discard(); }

    // Makes the new file (see the table above). False, with error "WHAT
    // PATH: why" (one line), when the target cannot be written.
    bool Open(const Named& target, std::string& error);
    bool IsOpen() const { return stream_ != nullptr; }
    // Where to write (fwrite, fputs, libpng); null unless open.
    std::FILE* Stream() const { return stream_; }
    // True for a file that will replace its target (it can seek); false for
    // a device written directly.
    bool Replaces() const { return !temporary_.empty(); }

    // Flushes, syncs and closes the file and renames it over its target,
    // each step checked. False, with error "WHAT PATH: cannot be written
    // (why)", when one fails: the target then stays as it was.
    bool Commit(std::string& error);
    // Drops what was written; the target stays as it was.
    void Discard();

private:
    Named target_;
    std::string final_;      // the target with its links resolved
    std::string temporary_;  // the new file beside it; empty for a device
    std::FILE* stream_ = nullptr;
    int part_ = -1;  // where a signal finds temporary_
};

// A whole file at once through File.
bool WriteWhole(const Named& target, std::span<const uint8_t> bytes, std::string& error);

}  // namespace Output
