#include "archive/archive.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "devices/runtime/runtime.h"
#include "platform/platform.h"
#include "zar/format.h"

namespace {

struct Archive {
    int16_t mode = 0;
    std::string baseName;
    int archiveFile = -1;
    int looseFile = -1;
    std::string currentName;
    int32_t currentSize = 0;
};

Archive archive;

std::string UpperCase(std::string_view name) {
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

int CurrentFile() {
    return archive.mode == kArchiveFile ? archive.archiveFile : archive.looseFile;
}

// Reads the directory up to the entry of name; false when there is none.
bool FindEntry(std::string_view name, Zar::Entry& entry) {
    const int file = archive.archiveFile;
    const int64_t fileSize = Machine::FileSize(file);
    constexpr auto kEntryBytes = static_cast<int64_t>(Zar::kEntryBytes);
    Machine::FileSeek(file, Zar::kHeaderBytes);
    std::array<uint8_t, Zar::kEntryBytes> bytes{};
    // No entry count: the directory ends, at the latest, with the file.
    for (int64_t at = Zar::kHeaderBytes; at + kEntryBytes <= fileSize; at += kEntryBytes) {
        Machine::FileRead(file, bytes.data(), Zar::kEntryBytes);
        entry = Zar::DecodeEntry(bytes.data());
        if (entry.Name == name) return true;
    }
    return false;
}

void FindInArchive() {
    const int file = archive.archiveFile;
    const int64_t fileSize = Machine::FileSize(file);
    Zar::Entry entry;
    if (FindEntry(archive.currentName, entry)) {
        const auto offset = static_cast<int32_t>(entry.Offset);
        archive.currentSize = static_cast<int32_t>(entry.Size);
        if (offset < 0 || archive.currentSize < 0 || offset > fileSize ||
            archive.currentSize > fileSize - offset)
            StopOnResource("Resource " + archive.currentName + " lies outside the archive " +
                           archive.baseName);
        Machine::FileSeek(file, offset);
        return;
    }
    StopOnResource("Resource " + archive.currentName + " not found in the archive " +
                   archive.baseName);
}

}  // namespace

// The program trusts every resource it asks for, so one that is missing or
// damaged cannot go on: back to text mode with one line that says what is wrong.
void StopOnResource(std::string_view message) {
    Machine::SetVideoMode(3);
    WriteLine(message);
    EndProgram(1);
}

void ArchiveBanner() {
    WriteLine("Zottel resource archive 1.0");
}

void ResetArchive() {
    if (archive.archiveFile >= 0) Machine::FileClose(archive.archiveFile);
    if (archive.looseFile >= 0) Machine::FileClose(archive.looseFile);
    archive = Archive{};
}

void OpenArchive(std::string_view name, int16_t mode) {
    ResetArchive();
    archive.mode = mode;
    archive.baseName = std::string(name);
    if (mode != kArchiveFile) return;
    if (archive.baseName.find('.') == std::string::npos) archive.baseName += ".ZAR";
    archive.archiveFile = Machine::FileOpen(archive.baseName);
    if (archive.archiveFile < 0) StopOnResource("Archive " + archive.baseName + " not found");
}

void CloseArchive() {
    if (archive.mode == kArchiveFile && archive.archiveFile >= 0) {
        Machine::FileClose(archive.archiveFile);
        archive.archiveFile = -1;
    }
}

void OpenResource(std::string_view name) {
    archive.currentName = UpperCase(name);
    Machine::Trace("resource " + archive.currentName);
    if (archive.mode == kArchiveFile) {
        FindInArchive();
        return;
    }
    if (archive.looseFile >= 0) Machine::FileClose(archive.looseFile);
    const std::string path = archive.baseName + "\\" + archive.currentName;
    archive.looseFile = Machine::FileOpen(path);
    if (archive.looseFile < 0)
        StopOnResource("Resource " + archive.currentName + " not found in " + archive.baseName);
}

void CloseResource() {
    if (archive.mode == kLooseFiles && archive.looseFile >= 0) {
        Machine::FileClose(archive.looseFile);
        archive.looseFile = -1;
    }
}

bool HasResource(std::string_view name) {
    if (archive.mode != kArchiveFile || archive.archiveFile < 0) return false;
    const int file = archive.archiveFile;
    const int64_t position = Machine::FileTell(file);
    Zar::Entry entry;
    const bool found = FindEntry(UpperCase(name), entry);
    Machine::FileSeek(file, position);
    return found;
}

void ReadResource(uint8_t* buffer, uint16_t count) {
    const uint32_t got = Machine::FileRead(CurrentFile(), buffer, count);
    std::memset(buffer + got, 0, count - got);
}

void SkipResource(int32_t delta) {
    const int file = CurrentFile();
    Machine::FileSeek(file, Machine::FileTell(file) + delta);
}

int32_t ResourceSize() {
    if (archive.mode == kArchiveFile) return archive.currentSize;
    return static_cast<int32_t>(Machine::FileSize(archive.looseFile));
}

const std::string& CurrentResourceName() {
    return archive.currentName;
}
