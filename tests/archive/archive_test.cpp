/*
 * Exercises the archive code on a simulated machine, with resources packed in one file and with
 * loose files in a directory. Each case writes its data, picks the source with OpenArchive, makes
 * a resource current by name and reads from it. The source and the current resource persist
 * between calls, so opening must come before skipping or reading. Calls expected to stop the
 * program run inside RunUntilEnd, which gives the exit code, or -1 when the call simply returned;
 * the message is then the last stdout event of the trace.
 */
#include "archive/archive.h"

#include "devices/runtime/runtime.h"
#include "support/archive_builder.h"
#include "support/machine_fixture.h"

namespace {

// Archive state is cleared on both sides of a test, so neither an open archive nor a current
// resource carries over to the next one.
class ArchiveTest : public MachineTest {
protected:
    void SetUp() override {
        ResetArchive();
        StartMachine();
    }
    void TearDown() override {
        ResetArchive();
        MachineTest::TearDown();
    }

    // The 0xEE fill makes bytes that ReadResource leaves untouched visible, so a zero in the
    // result was really written by it.
    std::vector<uint8_t> Read(uint16_t count) {
        std::vector<uint8_t> bytes(count, 0xEE);
        ReadResource(bytes.data(), count);
        return bytes;
    }
};

TEST_F(ArchiveTest, FindsEntriesByUpperCasedNameFirstMatchWinning) {
    WriteDataFile("ZOTTEL.ZAR", BuildArchive({{"MOUSE.SPR", {1, 2, 3}},
                                              {"Lower.TXT", {9}},
                                              {"MOUSE.SPR", {4, 5}},
                                              {"BCKGRND1.PCX", {6, 7, 8, 9}}}));
    OpenArchive("ZOTTEL", kArchiveFile);
    // The request is upper-cased before the search. Two entries bear this name, and size 3 shows
    // that the first was taken, not the later one with 2 bytes.
    OpenResource("mouse.spr");
    EXPECT_EQ(ResourceSize(), 3);  // known before anything is read
    EXPECT_EQ(Read(3), (std::vector<uint8_t>{1, 2, 3}));
    OpenResource("BCKGRND1.PCX");
    // Skips are relative and may go back: 0 + 2 - 1 leaves the position at 1, so the next two
    // bytes of 6, 7, 8, 9 are 7 and 8.
    SkipResource(2);
    SkipResource(-1);
    EXPECT_EQ(Read(2), (std::vector<uint8_t>{7, 8}));
    CloseResource();
    // A stored name with lower-case letters can never match.
    EXPECT_EQ(RunUntilEnd([] { OpenResource("Lower.TXT"); }), 1);
    // Mode 3 is the colour text mode, so the stop has left graphics.
    EXPECT_EQ(Machine::VideoMode(), 3);
    EXPECT_EQ(TraceEvents("stdout").back(),
              "stdout Resource LOWER.TXT not found in the archive ZOTTEL.ZAR");
}

// Without a dot, as with ZOTTEL in the other tests, the extension .ZAR is added.
TEST_F(ArchiveTest, NameWithADotIsUsedAsGiven) {
    WriteDataFile("DATA.BIN", BuildArchive({{"A", {42}}}));
    OpenArchive("DATA.BIN", kArchiveFile);
    OpenResource("a");
    EXPECT_EQ(Read(1), std::vector<uint8_t>{42});
}

TEST_F(ArchiveTest, ReadsPastTheEndGiveZeros) {
    WriteDataFile("ZOTTEL.ZAR", BuildArchive({{"ONE", {5}}}));
    OpenArchive("ZOTTEL", kArchiveFile);
    OpenResource("ONE");
    EXPECT_EQ(Read(3), (std::vector<uint8_t>{5, 0, 0}));
}

TEST_F(ArchiveTest, BrokenArchivesStopInOrder) {
    std::vector<uint8_t> outside = BuildArchive({{"BIG", {1, 2}}});
    // Changes just one byte of the size field, turning 2 into 200.
    outside[Zar::kHeaderBytes + Zar::kSizeAt] = 200;  // size beyond the file
    std::vector<uint8_t> truncated = BuildArchive({{"ONE", {1}}, {"TWO", {2}}});
    // Keeps the header, the whole entry of ONE and 10 bytes of the entry of TWO, so the search has
    // to end at the incomplete entry.
    truncated.resize(Zar::kHeaderBytes + Zar::kEntryBytes + 10);
    const struct {
        const char* label;
        std::vector<uint8_t> file;
        const char* name;
        const char* message;
    } cases[] = {
        {"entry outside", outside, "BIG",
         "stdout Resource BIG lies outside the archive ZOTTEL.ZAR"},
        {"directory cut", truncated, "TWO",
         "stdout Resource TWO not found in the archive ZOTTEL.ZAR"},
        {"empty file", {}, "ONE", "stdout Resource ONE not found in the archive ZOTTEL.ZAR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The case before has ended its run, so each needs a machine started afresh.
        StartMachine();
        WriteDataFile("ZOTTEL.ZAR", c.file);
        OpenArchive("ZOTTEL", kArchiveFile);
        EXPECT_EQ(RunUntilEnd([&] { OpenResource(c.name); }), 1);
        EXPECT_EQ(TraceEvents("stdout").back(), c.message);
    }
}

// The last entry's data ends with the file: one byte more is outside it.
TEST_F(ArchiveTest, AnEntryEndsAtTheLastByteAtMost) {
    for (const int size : {2, 3}) {
        SCOPED_TRACE(size);
        StartMachine();
        std::vector<uint8_t> file = BuildArchive({{"ONE", {1}}, {"END", {2, 3}}});
        // Skipping one entry after the header reaches the second one, END, whose two data bytes
        // close the file.
        file[Zar::kHeaderBytes + Zar::kEntryBytes + Zar::kSizeAt] = static_cast<uint8_t>(size);
        WriteDataFile("ZOTTEL.ZAR", file);
        OpenArchive("ZOTTEL", kArchiveFile);
        const int exit = RunUntilEnd([] { OpenResource("END"); });
        if (size == 2) {
            EXPECT_EQ(exit, -1);
            EXPECT_EQ(Read(2), (std::vector<uint8_t>{2, 3}));
        } else {
            ASSERT_EQ(exit, 1);
            EXPECT_EQ(TraceEvents("stdout").back(),
                      "stdout Resource END lies outside the archive ZOTTEL.ZAR");
        }
    }
}

// The stop comes from OpenArchive itself, before any resource is asked for.
TEST_F(ArchiveTest, MissingArchiveStops) {
    EXPECT_EQ(RunUntilEnd([] { OpenArchive("ZOTTEL", kArchiveFile); }), 1);
    EXPECT_EQ(TraceEvents("stdout").back(), "stdout Archive ZOTTEL.ZAR not found");
}

// Asking whether a resource is there makes nothing current, traces nothing
// and leaves the current resource where its reading stood.
TEST_F(ArchiveTest, HasResourceOnlyLooks) {
    WriteDataFile("ZOTTEL.ZAR", BuildArchive({{"ONE", {1, 2, 3}}, {"LESSON.DAT", {9}}}));
    OpenArchive("ZOTTEL", kArchiveFile);
    OpenResource("ONE");
    EXPECT_EQ(Read(1), std::vector<uint8_t>{1});
    EXPECT_TRUE(HasResource("lesson.dat"));
    EXPECT_FALSE(HasResource("NONE"));
    EXPECT_EQ(Read(2), (std::vector<uint8_t>{2, 3}));
    EXPECT_EQ(CurrentResourceName(), "ONE");
    EXPECT_EQ(TraceEvents("resource").size(), 1u);
    // The file does exist in the directory, so the refusal below comes from the loose mode and not
    // from a missing file.
    WriteDataFile("DATA/LESSON.DAT", {9});
    OpenArchive("DATA", kLooseFiles);
    EXPECT_FALSE(HasResource("LESSON.DAT"));  // loose files never hold a lesson
}

TEST_F(ArchiveTest, LooseFilesInADirectory) {
    WriteDataFile("DATA/LOGO.PCX", {1, 2, 3, 4});
    OpenArchive("DATA", kLooseFiles);
    OpenResource("Logo.pcx");
    EXPECT_EQ(ResourceSize(), 4);
    SkipResource(1);
    EXPECT_EQ(Read(2), (std::vector<uint8_t>{2, 3}));
    CloseResource();
    EXPECT_EQ(RunUntilEnd([] { OpenResource("NONE.PCX"); }), 1);
    EXPECT_EQ(TraceEvents("stdout").back(), "stdout Resource NONE.PCX not found in DATA");
}

// SECRET lies beside DATA, so a stop here cannot be explained by the file being absent.
TEST_F(ArchiveTest, LooseNamesCannotLeaveTheDataFolder) {
    WriteDataFile("SECRET", {1});
    OpenArchive("DATA", kLooseFiles);
    EXPECT_EQ(RunUntilEnd([] { OpenResource("..\\SECRET"); }), 1);
}

}  // namespace
