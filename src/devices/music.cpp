#include "devices/music.h"

#include <algorithm>
#include <string>

#include "devices/runtime/runtime.h"
#include "graphics/screen.h"
#include "platform/platform.h"

bool MusicDriverPresent = false;
bool MusicOn = false;
bool EffectsOn = false;
uint16_t SongBufferSize = 0;
std::array<uint8_t*, kSongBufferCount> SongBuffers{};
int16_t LastSongBuffer = -1;

namespace {

constexpr std::string_view kDriverSignature = "FXDRIVER";
constexpr size_t kMaxSongName = 254;
constexpr uint16_t kSweepLowHz = 40;
constexpr uint16_t kSweepHighHz = 1000;

Machine::Registers CallDriver(uint16_t function, Machine::Registers registers) {
    registers.AX = function;
    Machine::MusicInterrupt(registers);
    return registers;
}

Machine::Registers CallDriver(uint16_t function) {
    return CallDriver(function, {});
}

Machine::Registers WithBX(uint16_t bx) {
    Machine::Registers registers;
    registers.BX = bx;
    return registers;
}

Machine::Registers WithPointer(void* pointer) {
    Machine::Registers registers;
    registers.Pointer = pointer;
    return registers;
}

void Sweep(int first, int last, int step) {
    if (!EffectsOn) return;
    for (int hz = first; hz != last + step; hz += step) {
        WaitMs(1);
        SpeakerTone(static_cast<uint16_t>(hz));
    }
    SpeakerOff();
}

}  // namespace

void DetectMusicDriver() {
    std::array<uint8_t, kDriverEntryBytes> entry{};
    Machine::ReadVectorEntry(kMusicInterrupt, entry.data(), entry.size());
    const std::string_view code(reinterpret_cast<const char*>(entry.data()), entry.size());
    MusicDriverPresent = code.find(kDriverSignature) != std::string_view::npos;
    if (!MusicDriverPresent) return;
    const Machine::Registers reset = CallDriver(6, WithBX(0));
    SongBufferSize = CallDriver(21, reset).BX;
    CallDriver(24, WithBX(1));
}

void LoadSong(std::string_view name) {
    if (!MusicOn) return;
    std::string zeroTerminated(name.substr(0, kMaxSongName));
    zeroTerminated += '\0';
    LastSongBuffer = static_cast<int16_t>(CallDriver(20, WithPointer(zeroTerminated.data())).BX);
    // The table has 64 entries: a song that needs more is not taken at all,
    // and the driver then finds no buffers for it.
    if (LastSongBuffer >= static_cast<int16_t>(kSongBufferCount)) {
        Machine::Trace("song " + std::string(name) + " needs more than 64 buffers");
        LastSongBuffer = -1;
    }
    for (int16_t i = 0; i <= LastSongBuffer; ++i) {
        SongBuffers[i] = Allocate(SongBufferSize);
        Machine::Registers registers = WithPointer(SongBuffers[i]);
        registers.BX = static_cast<uint16_t>(i);
        CallDriver(16, registers);
    }
    CallDriver(0, WithPointer(zeroTerminated.data()));
}

void StartSong() {
    if (!MusicOn) return;
    CallDriver(1, CallDriver(26));
}

void StopSong() {
    if (!MusicOn) return;
    const Machine::Registers fading = CallDriver(25);
    WaitTicks(kStopSongTicks);
    CallDriver(3, fading);
}

void FreeSong() {
    if (!MusicOn) return;
    for (int16_t i = 0; i <= LastSongBuffer; ++i) {
        Release(SongBuffers[i], SongBufferSize);
        SongBuffers[i] = nullptr;
    }
    LastSongBuffer = -1;
}

void PlayRightSound() {
    Sweep(kSweepLowHz, kSweepHighHz, 1);
}
void PlayWrongSound() {
    Sweep(kSweepHighHz, kSweepLowHz, -1);
}

void ResetMusic() {
    MusicDriverPresent = false;
    MusicOn = false;
    EffectsOn = false;
    SongBufferSize = 0;
    SongBuffers.fill(nullptr);
    LastSongBuffer = -1;
}
