#include <gtest/gtest.h>

#include "zar/format.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(ZarPack, DirectoryEntriesAreTheGameReadersLayout) {
    std::vector<uint8_t> archive =
        Zar::Pack({{"mouse.spr", Bytes("abc")}, {"LINES.TXT", Bytes("xy")}});
    ASSERT_EQ(archive.size(), 14u + 2 * 21 + 5);
    // First entry: length, upper-cased name padded to 12, offset, size.
    EXPECT_EQ(archive[14], 9);
    EXPECT_EQ(std::string(archive.begin() + 15, archive.begin() + 24), "MOUSE.SPR");
    EXPECT_EQ(archive[27], 14 + 42);
    EXPECT_EQ(archive[31], 3);
    EXPECT_EQ(archive[35], 9);  // second name's length
    EXPECT_EQ(archive[48], 14 + 42 + 3);
    EXPECT_EQ(std::string(archive.begin() + 56, archive.end()), "abcxy");
    EXPECT_TRUE(Zar::Verify(archive).empty());
}

TEST(ZarPack, RefusesNamesTheArchiveCannotHold) {
    for (const char* name : {"BCKGRND10.PCX", "", "A B", "..", "DIR/X.SPR", "DIR\\X.SPR"}) {
        EXPECT_THROW(Zar::Pack({{name, {}}}), Zar::ZarError) << name;
    }
    EXPECT_NO_THROW(Zar::Pack({{"BCKGRND1.PCX", {}}}));
    EXPECT_THROW(Zar::Pack({{"a.spr", {}}, {"A.SPR", {}}}), Zar::ZarError);
}

TEST(ZarRead, ListsWhatWasPacked) {
    std::vector<uint8_t> archive = Zar::Pack({{"Clock.ANM", Bytes("12345")}});
    std::vector<Zar::Entry> entries = Zar::ReadDirectory(archive);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, "CLOCK.ANM");
    EXPECT_EQ(entries[0].Offset, 14 + 21);
    EXPECT_EQ(entries[0].Size, 5);
}

TEST(ZarReplace, PutsTheNewBytesBehindAndMovesNothingElse) {
    const std::vector<uint8_t> archive =
        Zar::Pack({{"A.SPR", Bytes("aaaa")}, {"LINES.TXT", Bytes("old")}, {"B.SPR", Bytes("b")}});
    const std::vector<uint8_t> replaced = Zar::Replace(archive, "lines.txt", Bytes("newer"));
    EXPECT_TRUE(Zar::Verify(replaced).empty());
    // Only the replaced entry's offset and size change in the copy.
    size_t changed = 0;
    for (size_t i = 0; i < archive.size(); ++i) changed += archive[i] != replaced[i];
    EXPECT_LE(changed, 8u);
    const std::vector<Zar::Entry> before = Zar::ReadDirectory(archive);
    const std::vector<Zar::Entry> after = Zar::ReadDirectory(replaced);
    EXPECT_EQ(after[0].Offset, before[0].Offset);
    EXPECT_EQ(after[2].Offset, before[2].Offset);
    EXPECT_EQ(after[1].Offset, static_cast<int64_t>(archive.size()));
    EXPECT_EQ(after[1].Size, 5);
    EXPECT_EQ(std::string(replaced.end() - 5, replaced.end()), "newer");

    EXPECT_THROW(Zar::Replace(archive, "NONE.TXT", Bytes("x")), Zar::ZarError);
    std::vector<uint8_t> cut(archive.begin(), archive.end() - 1);
    EXPECT_THROW(Zar::Replace(cut, "LINES.TXT", Bytes("x")), Zar::ZarError);
}

TEST(ZarVerify, FindsEntriesOutsideTheFileAndBadNames) {
    std::vector<uint8_t> archive = Zar::Pack({{"A.SPR", Bytes("1234")}});
    std::vector<uint8_t> cut(archive.begin(), archive.end() - 1);
    EXPECT_FALSE(Zar::Verify(cut).empty());

    std::vector<uint8_t> lower = archive;
    lower[15] = 'a';  // the game upper-cases requests, so this entry is never found
    EXPECT_FALSE(Zar::Verify(lower).empty());

    std::vector<uint8_t> intoDirectory = archive;
    intoDirectory[27] = 3;  // offset inside the header
    EXPECT_FALSE(Zar::Verify(intoDirectory).empty());

    EXPECT_FALSE(Zar::Verify(Bytes("not an archive")).empty());
}

TEST(ZarExtract, RefusesNamesThatLeaveTheFolder) {
    for (const char* name : {"..", ".", "../X", "/ETC", "A\\B", "C:X", ""}) {
        EXPECT_FALSE(Zar::IsSafeToExtract(name)) << name;
    }
    EXPECT_TRUE(Zar::IsSafeToExtract("MOUSE.SPR"));
    EXPECT_TRUE(Zar::IsSafeToExtract("..A"));
}

}  // namespace
