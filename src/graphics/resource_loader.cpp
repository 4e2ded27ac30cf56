// Sprites and animations are read whole into one block each, less the
// 12-byte file header, and then checked against that block: a scene trusts
// its figures, so a record that does not fit is refused here, once, with a
// message naming the resource, instead of being drawn from stray memory.
#include <string>
#include <vector>

#include "archive/archive.h"
#include "devices/runtime/runtime.h"
#include "graphics/animation_program.h"
#include "graphics/blit.h"
#include "graphics/graphics.h"

namespace {

constexpr int32_t kFileHeaderBytes = 12;

struct LoadedBlock {
    uint8_t* Data;
    uint16_t Size;
};

[[noreturn]] void StopOnDamagedResource(std::string_view fault) {
    std::string line = "Resource " + CurrentResourceName() + " is damaged: ";
    StopOnResource(line.append(fault));
}

// The resource rule: size = ResourceSize - 12, held in 16 bits; allocate,
// skip the header, read, close. Sizes that do not survive the 16 bits are
// refused rather than cut.
LoadedBlock ReadWhole(std::string_view name, uint16_t extraBytes, int32_t leastBytes) {
    OpenResource(name);
    int32_t bytes = ResourceSize() - kFileHeaderBytes;
    if (bytes < leastBytes) {
        CloseResource();
        StopOnDamagedResource("too short");
    }
    if (bytes + extraBytes > 0xFFFF) {
        CloseResource();
        StopOnDamagedResource("larger than a block can hold");
    }
    uint16_t size = static_cast<uint16_t>(bytes);
    uint8_t* block = Allocate(static_cast<uint16_t>(size + extraBytes));
    SkipResource(kFileHeaderBytes);
    ReadResource(block, size);
    CloseResource();
    return {block, static_cast<uint16_t>(size + extraBytes)};
}

[[noreturn]] void Refuse(LoadedBlock& loaded, std::string_view why) {
    Release(loaded.Data, loaded.Size);
    StopOnDamagedResource(why);
}

// Where the program comes to rest from each position it can be started
// at: the frame position reached, 0 when the walk fails, or not yet known.
struct ProgramWalks {
    static constexpr uint16_t kUnknown = 0xFFFF;
    static constexpr uint16_t kVisiting = 0xFFFE;
    const uint8_t* Block;
    uint16_t Length;
    uint16_t Frames;
    std::vector<uint16_t> Rest;
};

// Every walk that meets a position already walked ends as that one did, so
// each position is read once however the jumps are tangled.
uint16_t RestingFrame(ProgramWalks& walks, uint16_t start) {
    std::vector<uint16_t> path;
    uint16_t position = start;
    uint16_t result = 0;
    for (;;) {
        if (position < 1 || position > walks.Length) break;
        uint16_t known = walks.Rest[position];
        if (known != ProgramWalks::kUnknown) {
            result = known == ProgramWalks::kVisiting ? 0 : known;
            break;
        }
        uint8_t op, argument;
        if (!AnimationBlock::ReadInstruction(walks.Block, walks.Length, position, op, argument)) {
            break;
        }
        walks.Rest[position] = ProgramWalks::kVisiting;
        path.push_back(position);
        if (AnimationBlock::IsFrameByte(op)) {
            result = op - (kFirstFrameByte - 1) <= walks.Frames ? position : 0;
            break;
        }
        position = AnimationBlock::NextPosition(position, op, argument);
    }
    for (uint16_t visited : path) walks.Rest[visited] = result;
    return result;
}

// Every instruction read in order from position 1: the program as written.
bool ListInstructions(const uint8_t* block, uint16_t length, std::vector<uint16_t>& starts) {
    for (uint16_t position = 1; position <= length;) {
        uint8_t op, argument;
        if (!AnimationBlock::ReadInstruction(block, length, position, op, argument)) return false;
        starts.push_back(position);
        position = static_cast<uint16_t>(position + (AnimationBlock::IsFrameByte(op) ? 1 : 2));
    }
    return true;
}

// Plays the program through from every place it can start: its instructions,
// the stored state, and the position after every frame it reaches (where the
// next step goes on). Returns why it cannot be played, or "" when it can.
std::string_view CheckProgram(const uint8_t* block, uint16_t size) {
    uint16_t length = AnimationBlock::ProgramLength(block, size);
    if (length == 0) return "frame program missing or longer than the file";
    std::vector<uint16_t> pending;
    if (!ListInstructions(block, length, pending)) return "invalid byte in the frame program";
    pending.push_back(AnimationBlock::ClampPosition(LittleEndian::Get16(block + 2), length));
    if (LittleEndian::Get16(block + 4) > 0) {
        pending.push_back(AnimationBlock::ClampPosition(LittleEndian::Get16(block + 6), length));
    }
    ProgramWalks walks{block, length, AnimationBlock::CountFrames(block, size, length),
                       std::vector<uint16_t>(length + 1u, ProgramWalks::kUnknown)};
    std::vector<bool> seen(length + 1u, false);
    while (!pending.empty()) {
        uint16_t start = pending.back();
        pending.pop_back();
        if (seen[start]) continue;
        seen[start] = true;
        uint16_t frame = RestingFrame(walks, start);
        if (frame == 0) return "frame program reaches no frame of the table";
        pending.push_back(AnimationBlock::ClampPosition(static_cast<uint16_t>(frame + 1), length));
    }
    return "";
}

}  // namespace

Bitmap LoadSprite(std::string_view name, uint16_t extraBytes) {
    LoadedBlock loaded = ReadWhole(name, extraBytes, kBitmapHeaderBytes);
    uint32_t pixels =
        uint32_t{LittleEndian::Get16(loaded.Data + 2)} * LittleEndian::Get16(loaded.Data + 4);
    if (kBitmapHeaderBytes + pixels + extraBytes > loaded.Size) {
        Refuse(loaded, "bitmap larger than the file");
    }
    return {loaded.Data, loaded.Size};
}

void FreeSprite(Bitmap& bitmap) {
    if (bitmap.Block != nullptr) Release(bitmap.Block, bitmap.Size);
    bitmap = {};
}

Animation LoadAnimation(std::string_view name) {
    LoadedBlock loaded = ReadWhole(name, 0, AnimationBlock::kFramesBase);
    std::string_view fault = CheckProgram(loaded.Data, loaded.Size);
    if (!fault.empty()) Refuse(loaded, fault);
    return {loaded.Data, loaded.Size};
}

void FreeAnimation(Animation& animation) {
    if (animation.Block != nullptr) Release(animation.Block, animation.Size);
    animation = {};
}
