// Named access to the resource files: inside one archive file (mode 2) or as
// loose files in a directory (mode 1). One resource is current at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int16_t kLooseFiles = 1;
constexpr int16_t kArchiveFile = 2;

// Writes the library's banner line.
void ArchiveBanner();
// In mode 2 a name without "." gets ".ZAR" appended and is opened; in mode 1
// the name is the directory of the loose files.
void OpenArchive(std::string_view name, int16_t mode);
void CloseArchive();
// Makes the named resource current, reading positioned at its first byte. A
// resource that cannot be found ends the run in order: text mode, one line
// naming the resource and the archive, exit code 1.
void OpenResource(std::string_view name);
void CloseResource();
// Whether the archive (mode 2) has the named resource; mode 1 has none. It
// makes nothing current and leaves the current resource's position as it is.
bool HasResource(std::string_view name);
// Reads count bytes at the current position and advances by count. Bytes the
// file does not have read as 0.
void ReadResource(uint8_t* buffer, uint16_t count);
// Moves the current position by delta bytes.
void SkipResource(int32_t delta);
// Mode 1: the loose file's size; mode 2: the size from the directory entry.
int32_t ResourceSize();

// Ends the run in order when a resource cannot be used: text mode, the one
// line message, exit code 1.
[[noreturn]] void StopOnResource(std::string_view message);

// The current resource's upper-cased name ("" when none).
const std::string& CurrentResourceName();
// Back to the unopened state (tests).
void ResetArchive();
