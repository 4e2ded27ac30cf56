// A font resource loaded in both glyph modes (the second load over the
// first, as a scene reloads the shared slot), every character code drawn
// inside the frame and at its edges, and measured.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "graphics/graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Fuzz::StartWithArchive(Fuzz::BuildArchive({{"LETTERS.FNT", Fuzz::Bytes(data, size)}}))) {
        Fuzz::Stop();
        return 0;
    }
    Fuzz::Guarded([] {
        std::string every(256, '\0');
        for (int c = 0; c < 256; ++c) every[static_cast<size_t>(c)] = static_cast<char>(c);
        Font font;
        for (const int16_t mode : {kOpaque, int16_t{0}}) {
            if (!LoadFont(font, "LETTERS.FNT", mode)) continue;
            // A loaded glyph's block holds exactly its header and pixels.
            for (const Bitmap& glyph : font.Glyphs) {
                if (glyph.Block != nullptr &&
                    glyph.Size !=
                        kBitmapHeaderBytes + uint32_t{BitmapWidth(glyph)} * BitmapHeight(glyph))
                    std::abort();
            }
            DrawString(0, 0, font, every);
            DrawString(-100, 190, font, every.substr(32, 96));
            DrawString(300, -5, font, "0123456789+-=?");
            (void)StringWidth(font, every);
        }
        FreeFont(font);
    });
    Fuzz::Stop();
    return 0;
}
