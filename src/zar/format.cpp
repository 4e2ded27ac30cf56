/*
 * Builds, reads, checks and changes archives held in memory. Pack checks names and total size and
 * then shares Lay with PackAsGiven, which checks nothing. ReadDirectory makes sure that the
 * directory fits but does not judge the entries; Verify builds on it and lists what is wrong with
 * them. Replace runs Verify first, because it goes on to rely on the directory. Offsets count from
 * the archive's first byte.
 */
#include "zar/format.h"

#include <algorithm>
#include <set>

#include "base/bytes.h"

namespace Zar {
namespace {

void AppendEntry(std::vector<uint8_t>& out, std::string name, uint64_t offset, uint64_t size) {
    // Cut before the length byte is written, so that the byte never exceeds 12; the zero padding
    // afterwards keeps each entry at 21 bytes.
    name.resize(std::min(name.size(), kMaxNameLength));
    out.push_back(static_cast<uint8_t>(name.size()));
    name.resize(kMaxNameLength, '\0');
    out.insert(out.end(), name.begin(), name.end());
    LittleEndian::Append32(out, static_cast<uint32_t>(offset));
    LittleEndian::Append32(out, static_cast<uint32_t>(size));
}

// The header, the directory in the order of `names`, then the files' bytes.
std::vector<uint8_t> Lay(const std::vector<File>& files, const std::vector<std::string>& names) {
    // Six magic bytes, the count and the data's start make up the 14 header bytes. ReadDirectory
    // expects the count at byte 6.
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    LittleEndian::Append32(out, static_cast<uint32_t>(files.size()));
    const size_t dataStart = kHeaderBytes + kEntryBytes * files.size();
    LittleEndian::Append32(out, static_cast<uint32_t>(dataStart));
    // Two files put the data at 14 + 2 * 21 = 56; if the first has 10 bytes, the second starts at
    // 66. The bytes must follow in the same order as the entries.
    uint64_t offset = dataStart;
    for (size_t i = 0; i < files.size(); ++i) {
        AppendEntry(out, names[i], offset, files[i].Bytes.size());
        offset += files[i].Bytes.size();
    }
    for (const File& file : files) out.insert(out.end(), file.Bytes.begin(), file.Bytes.end());
    return out;
}

}  // namespace

Entry DecodeEntry(const uint8_t* entry) {
    Entry decoded;
    // A length byte over 12 would otherwise pull the offset field into the name. The caller must
    // make sure that 21 bytes can be read.
    decoded.Name.assign(reinterpret_cast<const char*>(entry + kNameAt),
                        std::min<size_t>(entry[0], kMaxNameLength));
    // The cast keeps the sign: 0xFFFFFFFF becomes -1, which Verify reports.
    decoded.Offset = static_cast<int32_t>(LittleEndian::Get32(entry + kOffsetAt));
    decoded.Size = static_cast<int32_t>(LittleEndian::Get32(entry + kSizeAt));
    return decoded;
}

std::vector<uint8_t> PackAsGiven(const std::vector<File>& files) {
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const File& file : files) names.push_back(file.Name);
    return Lay(files, names);
}

std::string StoredName(std::string_view name) {
    std::string stored(name);
    for (char& c : stored) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return stored;
}

std::string NameProblem(std::string_view storedName) {
    if (storedName.empty()) return "empty name";
    if (storedName.size() > kMaxNameLength) {
        return "name \"" + std::string(storedName) + "\" is longer than 12 characters";
    }
    for (char c : storedName) {
        auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7F || c == '/' || c == '\\' || c == ':') {
            return "name \"" + std::string(storedName) + "\" holds a character a DOS name cannot";
        }
        // Names from Pack are already upper-cased, so this concerns names read from an existing
        // archive.
        if (c >= 'a' && c <= 'z') {
            return "name \"" + std::string(storedName) + "\" is not upper case (never found)";
        }
    }
    if (storedName == "." || storedName == "..") return "name \"" + std::string(storedName) + "\"";
    return "";
}

// Looser than NameProblem: lower case and long names pass, since only the place a file would land
// in matters here.
bool IsSafeToExtract(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
        return false;
    }
    // A colon can name a drive on Windows, and a function taking a C string would stop at '\0' and
    // use a shorter name.
    return name.find(':') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::vector<uint8_t> Pack(const std::vector<File>& files) {
    std::set<std::string> seen;
    std::vector<std::string> names;
    names.reserve(files.size());
    // Starts behind the directory, so the limit covers the whole archive and not just the files'
    // bytes.
    uint64_t end = kHeaderBytes + kEntryBytes * files.size();
    for (const File& file : files) {
        std::string name = StoredName(file.Name);
        if (std::string problem = NameProblem(name); !problem.empty()) throw ZarError(problem);
        // Compared after upper-casing, so "a.txt" and "A.TXT" count as the same name.
        if (!seen.insert(name).second) throw ZarError("name \"" + name + "\" given twice");
        end += file.Bytes.size();
        // The limit is that of a signed 32-bit value, since DecodeEntry reads offsets and sizes as
        // such. Lay's casts rely on it.
        if (end > INT32_MAX) throw ZarError("archive exceeds 2 GB");
        names.push_back(std::move(name));
    }
    return Lay(files, names);
}

std::vector<Entry> ReadDirectory(std::span<const uint8_t> archive) {
    // The size test goes first: the comparison and the count below read header bytes that a
    // shorter input lacks.
    if (archive.size() < kHeaderBytes ||
        !std::equal(std::begin(kMagic), std::end(kMagic), archive.begin())) {
        throw ZarError("not an archive of this tool (bad header)");
    }
    const uint32_t count = LittleEndian::Get32(&archive[6]);
    // In 32 bits a count of 204522253 times 21 would wrap to 17 and pass. The test also comes
    // before reserve, so a false count cannot ask for huge memory.
    if (kHeaderBytes + uint64_t{count} * kEntryBytes > archive.size()) {
        throw ZarError("directory of " + std::to_string(count) + " entries runs past the file");
    }
    std::vector<Entry> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        entries.push_back(DecodeEntry(&archive[kHeaderBytes + i * kEntryBytes]));
    return entries;
}

std::vector<uint8_t> Replace(std::span<const uint8_t> archive, std::string_view name,
                             std::span<const uint8_t> bytes) {
    // Verify also refuses repeated names, so the search below has at most one match.
    if (std::vector<std::string> problems = Verify(archive); !problems.empty())
        throw ZarError(problems.front());
    const std::string stored = StoredName(name);
    const std::vector<Entry> entries = ReadDirectory(archive);
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&](const Entry& e) { return e.Name == stored; });
    if (entry == entries.end()) throw ZarError("no resource \"" + stored + "\" to replace");
    if (archive.size() + bytes.size() > INT32_MAX) throw ZarError("archive exceeds 2 GB");
    // The old bytes stay in place unused, so the archive grows by the full size of the new ones.
    std::vector<uint8_t> out(archive.begin(), archive.end());
    // The third entry starts at 14 + 2 * 21 = 56, with its offset at 69 and its size at 73.
    const size_t at = kHeaderBytes + static_cast<size_t>(entry - entries.begin()) * kEntryBytes;
    LittleEndian::Put32(&out[at + kOffsetAt], static_cast<uint32_t>(archive.size()));
    LittleEndian::Put32(&out[at + kSizeAt], static_cast<uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::vector<std::string> Verify(std::span<const uint8_t> archive) {
    std::vector<std::string> problems;
    std::vector<Entry> entries;
    try {
        entries = ReadDirectory(archive);
    } catch (const ZarError& error) {
        // Without a readable directory there are no entries to check, so this is the sole problem
        // returned.
        return {error.what()};
    }
    size_t directoryEnd = kHeaderBytes + entries.size() * kEntryBytes;
    std::set<std::string> seen;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        std::string where = "entry " + std::to_string(i + 1) + " \"" + entry.Name + "\": ";
        // Read from the raw byte, because DecodeEntry has already cut the name to 12.
        if (archive[kHeaderBytes + i * kEntryBytes] > kMaxNameLength) {
            problems.push_back(where + "name length over 12");
        }
        if (std::string problem = NameProblem(entry.Name); !problem.empty()) {
            problems.push_back(where + problem);
        }
        // The first entry of a name is the one that counts; each later one is reported.
        if (!seen.insert(entry.Name).second) {
            problems.push_back(where + "hidden by an earlier entry of the same name");
        }
        // The fields are 64-bit, so their sum cannot overflow. An empty resource right at the
        // archive's end is accepted.
        if (entry.Offset < static_cast<int64_t>(directoryEnd) || entry.Size < 0 ||
            entry.Offset + entry.Size > static_cast<int64_t>(archive.size())) {
            problems.push_back(where + "data outside the file or inside the directory");
        }
    }
    return problems;
}

}  // namespace Zar
