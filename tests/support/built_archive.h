// A headless machine on the archive the build made, with graphics started:
// for tests of the real resources through the game's own loaders. Header only,
// so the test support itself needs no graphics library.
#pragma once

#include "archive/archive.h"
#include "devices/runtime/runtime.h"
#include "graphics/graphics.h"
#include "graphics/screen.h"
#include "support/machine_fixture.h"

class BuiltArchiveTest : public MachineTest {
protected:
    // A fresh machine on the build's data folder with ZOTTEL.ZAR open; also
    // after a loader has ended the run.
    void StartOnBuiltArchive() {
        Machine::Options options = TestOptions();
        options.DataDir = ZOTTEL_DATA_DIR;
        StartMachine(options);
        ResetRuntime();
        ResetArchive();
        ResetScreen();
        ResetPictures();
        InitGraphics(kScreenWidth, kScreenHeight);
        OpenArchive("ZOTTEL.ZAR", kArchiveFile);
    }
};
