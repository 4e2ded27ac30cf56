// The resident music driver behind interrupt 0x64 (docs/music-driver.md):
// its entry bytes, by which the program finds it, and its functions. It keeps
// the song in buffers that the program lends it, reads the song file itself,
// and plays nothing that the CMF check has not accepted.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/audio/cmf_validate.h"
#include "platform/platform.h"

namespace Machine {
namespace Audio {
namespace {

constexpr uint16_t kSongBufferBytes = 4096;
constexpr size_t kBufferSlots = 64;
constexpr size_t kMaxNameBytes = 255;
constexpr uint16_t kNone = 0xFFFF;  // -1 in BX
constexpr size_t kEntryCapacity = 512;

// The entry of the resident driver: a short jump over its signature.
constexpr std::array<uint8_t, 16> kDriverEntry = {0xEB, 0x0A, 'F', 'X', 'D', 'R', 'I',  'V',
                                                  'E',  'R',  1,   0,   0,   0,   0xCF, 0};

// Whether the driver is there, and what the program finds at its entry:
// apart from DriverState, which function 6 resets.
struct Entry {
    bool installed = false;
    std::array<uint8_t, kEntryCapacity> bytes{};
    size_t size = 0;
};

struct DriverState {
    std::array<uint8_t*, kBufferSlots> buffers{};
    bool songLoaded = false;
};

Entry entry;
DriverState state;

std::string NameAt(const void* pointer) {
    const auto* text = static_cast<const char*>(pointer);
    std::string name;
    if (!text) return name;
    while (name.size() < kMaxNameBytes && text[name.size()] != 0) name += text[name.size()];
    return name;
}

size_t BuffersFor(int64_t bytes) {
    if (bytes <= 0) return 0;
    return static_cast<size_t>(bytes / kSongBufferBytes + (bytes % kSongBufferBytes != 0));
}

// The whole file, or why it cannot be had. Files too large for the buffer
// table are not read at all.
std::string ReadFile(const std::string& name, std::vector<uint8_t>& bytes, int64_t& size) {
    const int handle = FileOpen(name);
    if (handle < 0) return "file not found";
    size = FileSize(handle);
    if (size <= 0) {
        FileClose(handle);
        return "file empty";
    }
    if (BuffersFor(size) > kBufferSlots) {
        FileClose(handle);
        return "needs " + std::to_string(BuffersFor(size)) + " buffers, more than 64";
    }
    bytes.resize(static_cast<size_t>(size));
    const uint32_t read = FileRead(handle, bytes.data(), static_cast<uint32_t>(size));
    FileClose(handle);
    if (read != size) return "file cut short while reading";
    return {};
}

// The song once the CMF check has accepted the file; otherwise nullptr, and
// why says why not. size: the file's, once known.
std::shared_ptr<const Cmf::CheckedSong> ReadSong(const std::string& name, int64_t& size,
                                                 std::string& why) {
    std::vector<uint8_t> bytes;
    why = ReadFile(name, bytes, size);
    if (!why.empty()) return nullptr;
    return Cmf::CheckedSong::Check(std::move(bytes), why);
}

std::string Hex(uint16_t value) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%04X", value);
    return text.data();
}

void TraceCall(uint16_t function, const Registers& in, const std::string& note) {
    if (!Tracing()) return;
    std::string line = "music " + std::to_string(function) + " BX=" + Hex(in.BX) +
                       " CX=" + Hex(in.CX) + " DX=" + Hex(in.DX);
    if (!note.empty()) line += " " + note;
    Trace(line);
}

std::string NeedBuffers(Registers& registers) {
    const std::string name = NameAt(registers.Pointer);
    int64_t size = 0;
    std::string why;
    ReadSong(name, size, why);
    if (why.empty() || why.starts_with("needs")) {
        const size_t last = BuffersFor(size) - 1;
        registers.BX = static_cast<uint16_t>(std::min<size_t>(last, 0x7FFF));
    } else {
        registers.BX = kNone;
    }
    return name + " -> BX=" + Hex(registers.BX) + (why.empty() ? "" : " (" + why + ")");
}

std::string TakeBuffer(const Registers& registers) {
    if (registers.BX >= kBufferSlots) return "ignored: only 64 buffers";
    if (!registers.Pointer) return "ignored: no block";
    state.buffers[registers.BX] = static_cast<uint8_t*>(registers.Pointer);
    return {};
}

// Copies the song through the lent buffers, as the driver keeps it there.
std::string StoreInBuffers(const std::vector<uint8_t>& bytes) {
    const size_t count = BuffersFor(static_cast<int64_t>(bytes.size()));
    for (size_t i = 0; i < count; ++i) {
        if (!state.buffers[i]) return "buffer " + std::to_string(i) + " not given";
    }
    for (size_t i = 0, at = 0; i < count; ++i, at += kSongBufferBytes) {
        const size_t part = std::min<size_t>(kSongBufferBytes, bytes.size() - at);
        std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(at), part, state.buffers[i]);
    }
    return {};
}

std::string ReadIntoBuffers(const Registers& registers) {
    const std::string name = NameAt(registers.Pointer);
    int64_t size = 0;
    std::string why;
    auto song = ReadSong(name, size, why);
    if (song) why = StoreInBuffers(song->Bytes());
    state.songLoaded = why.empty();
    if (!why.empty()) {
        PostSongCommand(NowUs(), SongCommand::Unload);
    } else {
        // The player is handed the bytes the check accepted, which the
        // buffers now hold as well.
        PostSongCommand(NowUs(), SongCommand::Load, std::move(song));
    }
    // The lent buffers go back to the program with FreeSong: forget them.
    state.buffers.fill(nullptr);
    return name + (why.empty() ? " loaded" : " not loaded (" + why + ")");
}

std::string Command(SongCommand command, const char* what) {
    if (!state.songLoaded) return "no song";
    PostSongCommand(NowUs(), command);
    return what;
}

std::string Call(uint16_t function, Registers& registers) {
    switch (function) {
        case 6:
            state = DriverState{};
            PostSongCommand(NowUs(), SongCommand::Unload);
            PostSongCommand(NowUs(), SongCommand::RepeatOff);
            return "reset";
        case 21:
            registers.BX = kSongBufferBytes;
            return "-> BX=" + Hex(registers.BX);
        case 24:
            PostSongCommand(NowUs(), registers.BX ? SongCommand::RepeatOn : SongCommand::RepeatOff);
            return registers.BX ? "repeat on" : "repeat off";
        case 20:
            return NeedBuffers(registers);
        case 16:
            return TakeBuffer(registers);
        case 0:
            return ReadIntoBuffers(registers);
        case 26:
            return Command(SongCommand::FullVolume, "full volume");
        case 1:
            return Command(SongCommand::Start, "start");
        case 25:
            return Command(SongCommand::FadeOut, "fade out");
        case 3:
            return Command(SongCommand::Stop, "stop");
        default:
            return "unknown function";
    }
}

}  // namespace

void ResetDriver(bool installed) {
    state = DriverState{};
    entry = Entry{};
    entry.installed = installed;
    if (!installed) return;
    std::copy(kDriverEntry.begin(), kDriverEntry.end(), entry.bytes.begin());
    entry.size = kDriverEntry.size();
}

bool DriverInstalled() {
    return entry.installed;
}

void DriverEntry(uint8_t* destination, size_t count) {
    const size_t copied = std::min(count, entry.size);
    std::memcpy(destination, entry.bytes.data(), copied);
    std::memset(destination + copied, 0, count - copied);
}

void SetDriverEntry(const uint8_t* bytes, size_t count) {
    entry.bytes.fill(0);
    entry.size = std::min(count, kEntryCapacity);
    std::memcpy(entry.bytes.data(), bytes, entry.size);
}

}  // namespace Audio

void MusicInterrupt(Registers& registers) {
    const uint16_t function = registers.AX;
    const Registers in = registers;
    if (!Audio::DriverInstalled()) {
        Audio::TraceCall(function, in, "ignored: no driver");
        return;
    }
    Audio::TraceCall(function, in, Audio::Call(function, registers));
}

}  // namespace Machine
