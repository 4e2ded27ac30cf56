// The resource archive's file layout: a 14-byte header, a directory of 21-byte
// entries (name length, 12 name bytes, offset, size; little-endian) and the
// resources' bytes behind it. The game's reader looks only at the directory;
// the header is ours and carries the entry count that the archive tool relies
// on. Pure: bytes in, bytes out; used by the game's reader, the runner, the
// archive tool, the tests and the fuzz targets.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Zar {

constexpr size_t kHeaderBytes = 14;
constexpr size_t kEntryBytes = 21;
constexpr size_t kMaxNameLength = 12;
// Where an entry's fields stand in its 21 bytes (the name's length first).
constexpr size_t kNameAt = 1;
constexpr size_t kOffsetAt = 13;
constexpr size_t kSizeAt = 17;
// "ZAR", end-of-file mark, then version 1 as a 16-bit word.
constexpr uint8_t kMagic[6] = {'Z', 'A', 'R', 0x1A, 1, 0};

struct ZarError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Entry {
    std::string Name;
    int64_t Offset = 0;
    int64_t Size = 0;
};

struct File {
    std::string Name;
    std::vector<uint8_t> Bytes;
};

// The name as the archive stores it: "a" to "z" upper-cased, nothing else
// changed (the game's lookup upper-cases the same way).
std::string StoredName(std::string_view name);
// Empty when the stored name can be packed and found; otherwise why not.
std::string NameProblem(std::string_view storedName);
// True when writing a file of this name into a folder keeps it inside.
bool IsSafeToExtract(std::string_view name);

// One directory entry's fields (kEntryBytes from `entry`): at most 12 name
// bytes, offset and size as the signed 32-bit values the game reads.
Entry DecodeEntry(const uint8_t* entry);

// The archive of these files in the order given, names as given (cut at 12
// bytes) and unchecked: readers' tests build the odd ones Pack refuses.
std::vector<uint8_t> PackAsGiven(const std::vector<File>& files);
// Packs the files in the order given, names upper-cased. Throws ZarError for
// a name that cannot be stored, a name given twice, or an archive whose
// offsets would not fit 32 bits.
std::vector<uint8_t> Pack(const std::vector<File>& files);
// The directory as the header's entry count gives it. Throws ZarError when
// the header or the directory is cut short.
std::vector<Entry> ReadDirectory(std::span<const uint8_t> archive);
// The archive with one resource's bytes replaced: they go behind everything
// else and its entry points there, so no other offset moves. Throws ZarError
// for an archive that does not verify or that has no such entry.
std::vector<uint8_t> Replace(std::span<const uint8_t> archive, std::string_view name,
                             std::span<const uint8_t> bytes);
// Every problem found: bad header, entries reaching outside the file or into
// the directory, names that the game could never find. Empty when sound.
std::vector<std::string> Verify(std::span<const uint8_t> archive);

}  // namespace Zar
