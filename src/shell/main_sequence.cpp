#include "shell/main_sequence.h"

#include "archive/archive.h"
#include "devices/pointer.h"
#include "devices/runtime/runtime.h"
#include "graphics/graphics.h"
#include "graphics/texts.h"
#include "shell/stages.h"

namespace {

// Below this the program would not have room for its pictures and songs.
constexpr uint32_t kMinimumFreeMemory = 0x3FFFC;
constexpr uint16_t kPaletteBufferBytes = 768;
constexpr uint16_t kPointerSpareBytes = 6;

void CheckMemory() {
    if (FreeMemoryTotal() < kMinimumFreeMemory) {
        WriteLine("Sorry, not enougth mem !");
        EndProgram(1);
    }
}

void AllocateSharedBuffers() {
    BackgroundImage = {Allocate(kBackgroundImageBytes), kBackgroundImageBytes};
    Palette = Allocate(kPaletteBufferBytes);
    PointerSprite = LoadSprite("MOUSE.SPR", kPointerSpareBytes);
    PointerSaveUnder = {Allocate(PointerSprite.Size), PointerSprite.Size};
    ClockAnimation = LoadAnimation("Clock.ANM");
    PointerWidth = static_cast<int16_t>(BitmapWidth(PointerSprite));
    PointerHeight = static_cast<int16_t>(BitmapHeight(PointerSprite));
}

void ReleaseSharedBuffers() {
    FreeAnimation(ClockAnimation);
    Release(PointerSaveUnder.Block, PointerSaveUnder.Size);
    PointerSaveUnder = {};
    FreeSprite(PointerSprite);
    Release(BackgroundImage.Block, BackgroundImage.Size);
    BackgroundImage = {};
    Release(Palette, kPaletteBufferBytes);
    Palette = nullptr;
}

}  // namespace

void RunProgram() {
    ArchiveBanner();
    GraphicsBanner();
    CheckMemory();
    OpenArchive("ZOTTEL", kArchiveFile);
    LoadTexts();
    InitGraphics(kScreenWidth, kScreenHeight);
    AllocateSharedBuffers();
    RunIntroStage();
    RunMenuStage();
    CloseGraphics();
    CloseArchive();
    ReleaseSharedBuffers();
    EndProgram(0);
}
