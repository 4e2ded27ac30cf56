// The archive reader on a whole archive file: its directory searched for
// every name the program asks for, each found resource sized, read, skipped
// in, and closed. A search that finds nothing or an entry outside the file
// stops the run in order.
#include <array>
#include <string_view>

#include "archive/archive.h"
#include "fuzz_support.h"

namespace {

constexpr std::array<std::string_view, 30> kNames = {
    "MOUSE.SPR",    "BORDER.SPR",   "BOX.SPR",      "FALLZOTT.SPR", "KOZOTT.SPR",   "CLOCK.ANM",
    "BELLS.ANM",    "NUTS.ANM",     "PUSHZOTT.ANM", "RUNWORM.ANM",  "RUNZOTT.ANM",  "STONE.ANM",
    "ZOTTEL.ANM",   "ZOTTEL2.ANM",  "ZOTTEL3.ANM",  "FONT1.FNT",    "FONT2.FNT",    "FONT3.FNT",
    "LOGO.PCX",     "TITLE.PCX",    "MENU.PCX",     "BCKGRND1.PCX", "BCKGRND2.PCX", "BCKGRND3.PCX",
    "BCKGRND4.PCX", "BCKGRND5.PCX", "BCKGRND6.PCX", "LINES.TXT",    "lines.txt",    "NOTTHERE.X"};

void ReadAround() {
    std::array<uint8_t, 4096> buffer{};
    const int32_t size = ResourceSize();
    int32_t left = size < 0 ? 0 : std::min<int32_t>(size, 70000);
    while (left > 0) {
        const auto count = static_cast<uint16_t>(std::min<int32_t>(left, buffer.size()));
        ReadResource(buffer.data(), count);
        left -= count;
    }
    SkipResource(-size);
    SkipResource(12);
    ReadResource(buffer.data(), 16);
    SkipResource(-30);
    ReadResource(buffer.data(), 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Fuzz::StartWithArchive(Fuzz::Bytes(data, size))) {
        Fuzz::Stop();
        return 0;
    }
    for (std::string_view name : kNames) {
        Fuzz::Guarded([&] {
            OpenResource(name);
            ReadAround();
            CloseResource();
        });
    }
    Fuzz::Stop();
    return 0;
}
