// A PCX picture decoded into the shared full-screen bitmap and palette,
// drawn, presented and faded in and out, as every screen does.
#include "archive/archive.h"
#include "devices/runtime/runtime.h"
#include "fuzz_support.h"
#include "graphics/graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Fuzz::StartWithArchive(Fuzz::BuildArchive({{"PICTURE.PCX", Fuzz::Bytes(data, size)}}))) {
        Fuzz::Stop();
        return 0;
    }
    Fuzz::Guarded([] {
        Bitmap image{Allocate(kBackgroundImageBytes), kBackgroundImageBytes};
        uint8_t* palette = Allocate(kPaletteBytes);
        if (LoadPcx("PICTURE.PCX", image, palette)) {
            DrawBitmap(image, 0, 0);
            PresentRect(0, 0, kScreenWidth - 1, kScreenHeight - 1);
            FadeIn(palette, 0, 256, 4);
            FadeOut(palette, 0, 256, 4);
        }
        Release(palette, kPaletteBytes);
        Release(image.Block, image.Size);
    });
    Fuzz::Stop();
    return 0;
}
