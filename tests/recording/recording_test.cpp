#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/audio/audio.h"
#include "platform/headless/headless_host.h"
#include "platform/recording/tape_host.h"

namespace {

using Machine::IdleReason;
using Machine::Tape::Entry;
using Machine::Tape::Event;
using Machine::Tape::PassKind;

// One file per process and test: ctest runs each test as its own process,
// side by side, and other checkouts' tests share the folder.
std::string TempPath(const std::string& name) {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return (std::filesystem::path(::testing::TempDir()) /
            ("zottel-recording-" + std::to_string(getpid()) + "-" + test + "-" + name))
        .string();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Machine::Tape::Header TestHeader() {
    Machine::Tape::Header h;
    h.version = Machine::Tape::ProgramVersion();
    h.data = "0123456789abcdef";
    h.heapBytes = 300000;
    h.mouse = true;
    h.host = "headless";
    return h;
}

Event Ev(Event::Kind kind, int x = 0, int y = 0, uint16_t key = 0, std::string text = {}) {
    Event e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.keystroke = key;
    e.code = kind == Event::Quit ? 3 : 0;
    e.text = std::move(text);
    return e;
}

// ---- The format ------------------------------------------------------------------

std::vector<Entry> EntriesOf(const Machine::Tape::Recording& recording) {
    std::vector<Entry> all;
    Machine::Tape::Entries entries(recording);
    for (Entry entry; entries.Next(entry);) all.push_back(entry);
    return all;
}

std::string WriteSample(const std::vector<Entry>& entries,
                        const Machine::Tape::Header& header = TestHeader()) {
    const std::string path = TempPath("sample.zrec");
    Machine::Tape::Writer writer;
    std::string error;
    EXPECT_TRUE(writer.Open(path, error)) << error;
    writer.WriteHeader(header);
    for (const Entry& e : entries) writer.Write(e);
    writer.WriteEnd(3, 900, 77);
    return ReadFile(path);
}

std::vector<Entry> SampleEntries() {
    Entry seed;
    seed.isSeed = true;
    seed.seed = 4000000000u;
    Entry keys;
    keys.pass = 12;
    keys.tick = 5;
    keys.lastedUs = 2500;
    keys.events = {Ev(Event::Key, 0, 0, Machine::KeystrokeForCharacter('7')),
                   Ev(Event::Key, 0, 0, 0x1C0D), Ev(Event::Key, 0, 0, 0x4800),
                   Ev(Event::Key, 0, 0, Machine::KeystrokeForCharacter('+'))};
    Entry mouse;
    mouse.pass = 13;
    mouse.tick = 5;
    mouse.kind = PassKind::Wait;
    mouse.events = {Ev(Event::Shot, 0, 0, 0, "menu-1"), Ev(Event::Line, 0, 0, 0, "a line: 100 %"),
                    Ev(Event::Press, 319, 0), Ev(Event::PressAgain), Ev(Event::Pointer, 0, 199)};
    Entry moved;  // the next pass a tick later: written as its events alone
    moved.pass = 14;
    moved.tick = 6;
    moved.events = {Ev(Event::Pointer, 5, 6)};
    // A click that ended its pass early, and the pointer moving on in the
    // next pass: the moment must survive, and only on the first.
    Entry early;
    early.pass = 20;
    early.tick = 8;
    early.lastedUs = 900;
    early.events = {Ev(Event::Press, 100, 50)};
    Entry after;
    after.pass = 21;
    after.tick = 9;
    after.events = {Ev(Event::Pointer, 101, 50)};
    Entry quit;
    quit.pass = 900;
    quit.tick = 77;
    quit.kind = PassKind::Ticks;
    quit.events = {Ev(Event::Quit)};
    return {seed, keys, mouse, moved, early, after, quit};
}

TEST(RecordingFormat, WhatIsWrittenReadsBackTheSame) {
    const std::vector<Entry> entries = SampleEntries();
    const std::string text = WriteSample(entries);
    EXPECT_NE(text.find("\nm5,6\n"), std::string::npos) << text;
    Machine::Tape::Recording read;
    std::string error;
    ASSERT_TRUE(Machine::Tape::Parse(text, read, error)) << error;
    EXPECT_EQ(read.header.heapBytes, 300000u);
    EXPECT_EQ(read.header.data, "0123456789abcdef");
    EXPECT_EQ(read.endCode, 3);
    EXPECT_EQ(read.endPass, 900u);
    EXPECT_EQ(read.endTick, 77u);
    const std::vector<Entry> readEntries = EntriesOf(read);
    ASSERT_EQ(readEntries.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(readEntries[i].isSeed, entries[i].isSeed);
        EXPECT_EQ(readEntries[i].seed, entries[i].seed);
        EXPECT_EQ(readEntries[i].pass, entries[i].pass);
        EXPECT_EQ(readEntries[i].tick, entries[i].tick);
        EXPECT_EQ(readEntries[i].kind, entries[i].kind);
        EXPECT_EQ(readEntries[i].lastedUs, entries[i].lastedUs);
        EXPECT_EQ(readEntries[i].events, entries[i].events);
    }
    EXPECT_EQ(read.seeds, std::vector<uint32_t>{4000000000u});
}

// The optional header lines (a language, the session's start) alone and
// together: each reads back, and without them the header is the old one.
TEST(RecordingFormat, TheOptionalHeaderLinesReadBack) {
    const struct {
        const char* language;
        const char* started;
    } cases[] = {{"", ""}, {"fr", ""}, {"", "2026-12-26 09:14:05"}, {"tr", "1999-01-31 23:59:60"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + "/" + c.started);
        Machine::Tape::Header header = TestHeader();
        header.language = c.language;
        header.started = c.started;
        const std::string text = WriteSample(SampleEntries(), header);
        EXPECT_EQ(text.find("started ") != std::string::npos, *c.started != 0) << text;
        Machine::Tape::Recording read;
        std::string error;
        ASSERT_TRUE(Machine::Tape::Parse(text, read, error)) << error;
        EXPECT_EQ(read.header.language, c.language);
        EXPECT_EQ(read.header.started, c.started);
        EXPECT_EQ(EntriesOf(read).size(), SampleEntries().size());
    }
}

// The body of a recording signed as the writer would sign it, so that the
// reader's checks behind the checksum can be reached.
std::string Signed(const std::string& body, const std::string& end = "end 0 900 77") {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : body) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(hash));
    return body + end + " " + sum + "\n";
}

std::string Body(const std::string& text) {
    return text.substr(0, text.rfind("end "));
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(RecordingFormat, BadRecordingsAreNamedForWhatIsWrong) {
    const std::string good = WriteSample(SampleEntries());
    const std::string body = Body(good);
    std::string flipped = good;
    flipped[good.find("k7")] = '8';
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "not a recording"},
        {"other file", "PK\3\4 zip\n", "not a recording"},
        {"cut inside a line", good.substr(0, good.size() / 2), "truncated"},
        {"cut at a line end", body, "truncated"},
        {"cut inside the end line", good.substr(0, good.size() - 5), "truncated"},
        {"a byte changed", flipped, "damaged (its checksum"},
        {"other format", Signed(Replace(body, "recording 1", "recording 2")), "another version"},
        {"other version",
         Signed(Replace(body, "version " + Machine::Tape::ProgramVersion(), "version 9.9")),
         "made by version 9.9"},
        {"header line missing", Signed(Replace(body, "mouse yes\n", "")), "header"},
        {"no free memory", Signed(Replace(body, "heap 300000", "heap 0")), "header"},
        {"pointer outside", Signed(Replace(body, "m0,199", "m0,200")), "line 10"},
        {"negative number", Signed(Replace(body, "c319,0", "c-1,0")), "line 10"},
        {"unknown event", Signed(Replace(body, "k7", "x7")), "line 9"},
        {"key of two characters", Signed(Replace(body, "k7", "k77")), "line 9"},
        {"shot leaving its folder", Signed(Replace(body, "shot menu-1", "shot ../x")), "line 10"},
        {"shot name of 65", Signed(Replace(body, "shot menu-1", "shot " + std::string(65, 's'))),
         "line 10"},
        {"line with a control character", Signed(Replace(body, "100%20%25", "1\t")), "line 10"},
        {"line with a stray percent sign", Signed(Replace(body, "100%20%25", "100%")), "line 10"},
        {"two passes as one", Signed(Replace(body, "\n1 0 w", "\n0 0 w")), "line 10"},
        {"pass without events", Signed(body + "5 0 i\n"), "line 15"},
        {"short line with a time", Signed(Replace(body, "\nm5,6", "\n@20 m5,6")), "line 11"},
        {"end before the last line", Signed(body, "end 0 800 77"), "ends before"},
        {"end far beyond its lines", Signed(body, "end 0 281474976710656 77"),
         "damaged (its end line counts more passes than its ticks can hold)"},
        {"end just beyond its lines", Signed(body, "end 0 2949 77"), "counts more passes"},
        {"longer than a week", Signed(body, "end 0 900 11013218"), "longer than a week"},
        {"a line with more passes than its ticks", Signed(Replace(body, "\n1 0 w", "\n2049 0 w")),
         "line 10"},
        {"end line with extra words", good.substr(0, good.size() - 1) + " x\n", "truncated"},
        {"start time without seconds",
         Signed(Replace(body, "host headless\n", "host headless\nstarted 2026-12-26 09:14\n")),
         "start time"},
        {"start time in another form",
         Signed(Replace(body, "host headless\n", "host headless\nstarted 2026-12-26T09:14:05\n")),
         "start time"},
        {"start time in month 13",
         Signed(Replace(body, "host headless\n", "host headless\nstarted 2026-13-26 09:14:05\n")),
         "start time"},
        {"start time before the language",
         Signed(Replace(body, "host headless\n",
                        "host headless\nstarted 2026-12-26 09:14:05\nlanguage fr\n")),
         "line 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine::Tape::Recording read;
        std::string error;
        EXPECT_FALSE(Machine::Tape::Parse(c.text, read, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The limits themselves (2048 passes a tick, a week of ticks, a shot
    // name of 64), and line ends as a mail program may leave them.
    std::string crlf;
    for (const char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text :
         {Signed(body, "end 0 2948 77"), Signed(body, "end 0 900 11011217"), crlf,
          Signed(Replace(body, "shot menu-1", "shot " + std::string(64, 's')))}) {
        SCOPED_TRACE(text.substr(text.rfind("end ")));
        Machine::Tape::Recording read;
        std::string error;
        EXPECT_TRUE(Machine::Tape::Parse(text, read, error)) << error;
        EXPECT_EQ(EntriesOf(read).size(), SampleEntries().size());
    }
}

// ---- Record and replay through the host ---------------------------------------

// The little program's delay, long enough to be told from other waits.
constexpr uint16_t kDelayMs = 7;

// A desktop as the tests can drive it: its clock moves on by itself, an idle
// pass returns at once (as one woken by an event would), and input comes at
// given moments of its clock; an act marked duringDelay waits for the
// program's next delay.
class FakeDesktop final : public Machine::Host {
public:
    struct Act {
        uint64_t atUs;
        std::function<void(Machine::InputSink&)> act;
        bool duringDelay = false;
    };
    explicit FakeDesktop(std::vector<Act> acts) : acts_(std::move(acts)) {}
    uint64_t NowUs() override { return real_; }
    uint32_t ClockSeed() override { return 4242; }
    void Attached(Machine::InputSink& input) override { input_ = &input; }
    void Idle(IdleReason) override { Advance(real_ + 700, false); }
    void WaitUntil(uint64_t us) override {
        const bool delay = us == real_ + kDelayMs * 1000;
        while (real_ < us) Advance(std::min(us, real_ + 1000), delay);
    }

private:
    void Advance(uint64_t to, bool inDelay) {
        real_ = to;
        while (!acts_.empty() && acts_.front().atUs <= real_ &&
               (inDelay || !acts_.front().duringDelay)) {
            acts_.front().act(*input_);
            acts_.erase(acts_.begin());
        }
    }
    uint64_t real_ = 0;
    std::vector<Act> acts_;
    Machine::InputSink* input_ = nullptr;
};

std::vector<FakeDesktop::Act> UserInput() {
    using Machine::InputSink;
    using Machine::KeystrokeForCharacter;
    return {
        {20000, [](InputSink& in) { in.Key(KeystrokeForCharacter('4')); }},
        {130000, [](InputSink& in) { in.PointerAt(100, 50); }},
        {131000, [](InputSink& in) { in.PointerAt(101, 52); }},
        {190500, [](InputSink& in) { in.PointerAt(150, 60); }, true},
        {240000,
         [](InputSink& in) {
             in.PointerAt(30, 40);
             in.Press();
             in.Press();
             in.PointerAt(35, 45);
         }},
        {400000, [](InputSink& in) { in.Key(0x1C0D); }},
        {700000, [](InputSink& in) { in.Key(KeystrokeForCharacter('9')); }},
    };
}

// A little program that looks at everything the host can change: time in
// ticks, the retrace, keys, pointer motion and clicks, in waits of every kind.
std::vector<std::string> Play() {
    using namespace Machine;
    std::vector<std::string> seen{"seed " + std::to_string(ClockSeed())};
    for (int step = 0; step < 60; ++step) {
        Registers motion;
        motion.AX = 11;
        MouseInterrupt(motion);
        Registers press;
        press.AX = 5;
        MouseInterrupt(press);
        std::string line = std::to_string(TicksSinceStart()) + " " + std::to_string(NowUs());
        line += " motion " + std::to_string(static_cast<int16_t>(motion.CX)) + "," +
                std::to_string(static_cast<int16_t>(motion.DX)) + " presses " +
                std::to_string(press.BX);
        while (KeyWaiting()) line += " key " + std::to_string(ReadKeystroke());
        line += InPort(kInputStatusPort) ? " retrace" : "";
        seen.push_back(line);
        if (step % 5 == 4) DelayMs(kDelayMs);
        if (step % 7 == 6) Idle(IdleReason::Ticks);
    }
    return seen;
}

class RecordingHost : public ::testing::Test {
protected:
    void SetUp() override { noMouse_ = false; }
    static Machine::Options Options() {
        Machine::Options options;
        options.KeepTrace = true;
        options.NoMusicDriver = true;
        options.NoMouse = noMouse_;
        return options;
    }
    // Runs Play on the host through Machine::Run; returns what it saw.
    static std::vector<std::string> Run(std::unique_ptr<Machine::Host> host, int& exitCode) {
        seen_.clear();
        Machine::Options options = Options();
        options.KeepTrace = true;
        exitCode = Machine::Run(options, std::move(host), [] { seen_ = Play(); });
        return seen_;
    }
    std::vector<std::string> RecordOnFakeDesktop(const std::string& path) {
        std::string error;
        auto writer = Machine::OpenRecording(path, error);
        EXPECT_TRUE(writer) << error;
        Machine::Tape::Header header = TestHeader();
        header.mouse = !noMouse_;
        auto host = Machine::CreateRecordingHost(std::make_unique<FakeDesktop>(UserInput()), true,
                                                 std::move(writer), header);
        int code = -1;
        std::vector<std::string> seen = Run(std::move(host), code);
        trace_ = Machine::TraceLines();
        EXPECT_EQ(code, 0);
        return seen;
    }
    Machine::Tape::Recording Load(const std::string& path) {
        Machine::Tape::Recording recording;
        std::string error;
        EXPECT_TRUE(Machine::Tape::Load(path, recording, error)) << error;
        return recording;
    }
    std::vector<std::string> trace_;
    static inline std::vector<std::string> seen_;
    static inline bool noMouse_ = false;
};

TEST_F(RecordingHost, ADesktopRunReplaysHeadlessExactly) {
    const std::string path = TempPath("desktop.zrec");
    const std::vector<std::string> recorded = RecordOnFakeDesktop(path);
    int code = -1;
    const std::vector<std::string> replayed =
        Run(Machine::CreateReplayHost(Load(path), Machine::CreateHeadlessHost({}), false), code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(replayed, recorded);
    EXPECT_EQ(Machine::TraceLines(), trace_);
    // What the little program saw at all: every kind of input made it through.
    const std::string all = ::testing::PrintToString(recorded);
    // The two presses were read where they were made, the motion after them
    // only later.
    for (const char* seen :
         {"key 1332", "key 7181", "motion 101,52", "motion -71,-12 presses 2", "motion 5,5"})
        EXPECT_NE(all.find(seen), std::string::npos) << seen << all;
}

// A click the mouse driver does not take is no input: it is not recorded
// and ends no pass early.
TEST_F(RecordingHost, WithoutAMouseAClickIsNotRecorded) {
    noMouse_ = true;
    const std::string path = TempPath("no-mouse.zrec");
    const std::vector<std::string> recorded = RecordOnFakeDesktop(path);
    const std::vector<Entry> entries = EntriesOf(Load(path));
    for (const Entry& e : entries) {
        // Only keys end a pass early; the pointer comes along, the clicks not.
        bool key = false;
        for (const Event& ev : e.events) {
            EXPECT_TRUE(ev.kind != Event::Press && ev.kind != Event::PressAgain);
            key = key || ev.kind == Event::Key;
        }
        EXPECT_TRUE(key || !e.lastedUs) << ReadFile(path);
    }
    EXPECT_NE(ReadFile(path).find("m35,45"), std::string::npos);
    int code = -1;
    EXPECT_EQ(
        Run(Machine::CreateReplayHost(Load(path), Machine::CreateHeadlessHost({}), false), code),
        recorded);
    EXPECT_EQ(code, 0);
}

TEST_F(RecordingHost, OnTheDesktopOnlyKeysAndClicksEndAPassEarly) {
    const std::string path = TempPath("early.zrec");
    RecordOnFakeDesktop(path);
    const std::string text = ReadFile(path);
    // The desktop's idle passes return after 0.7 ms; recorded, they last to
    // the next tick unless a key or a click came.
    const Machine::Tape::Recording recording = Load(path);
    int early = 0;
    const std::vector<Entry> entries = EntriesOf(recording);
    for (const Entry& e : entries) {
        if (!e.lastedUs) continue;
        ++early;
        EXPECT_NE(e.events.front().kind, Event::Pointer);
    }
    EXPECT_EQ(early, 4) << text;  // '4', the clicks, Enter, '9'
    // The motion of a delay's wait comes with the next idle pass.
    for (const Entry& e : entries) {
        for (const Event& ev : e.events) {
            if (ev.kind == Event::Pointer) {
                EXPECT_NE(e.kind, PassKind::Wait) << text;
            }
        }
    }
    EXPECT_NE(text.find("m150,60"), std::string::npos) << text;
}

TEST_F(RecordingHost, AReplayThatGoesAnotherWaySaysWhere) {
    const std::string path = TempPath("diverge.zrec");
    RecordOnFakeDesktop(path);
    // As if the program had waited one pass longer before the first key, or
    // a tick longer (the passes as recorded): the recording written anew so.
    const struct {
        const char* what;
        uint64_t passes, ticks;
    } drifts[] = {{"passes", 1, 0}, {"ticks", 0, 1}};
    for (const auto& [what, passes, ticks] : drifts) {
        SCOPED_TRACE(what);
        const Machine::Tape::Recording recorded = Load(path);
        const std::string drifted = TempPath("drifted.zrec");
        Machine::Tape::Writer writer;
        std::string error;
        ASSERT_TRUE(writer.Open(drifted, error)) << error;
        writer.WriteHeader(recorded.header);
        for (Entry e : EntriesOf(recorded)) {
            e.pass += passes;
            e.tick += ticks;
            writer.Write(e);
        }
        writer.WriteEnd(recorded.endCode, recorded.endPass + passes, recorded.endTick + ticks);
        Machine::Tape::Recording recording = Load(drifted);
        int code = -1;
        testing::internal::CaptureStderr();
        Run(Machine::CreateReplayHost(recording, Machine::CreateHeadlessHost({}), false), code);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, Machine::kReplayDivergedExit);
        EXPECT_NE(message.find("went another way than its recording at tick"), std::string::npos)
            << message;
    }
}

TEST_F(RecordingHost, InTheWindowAKeyOfTheUserTakesOver) {
    const std::string path = TempPath("takeover.zrec");
    const std::vector<std::string> recorded = RecordOnFakeDesktop(path);
    using namespace Machine;
    // The user moves the pointer (ignored), then types 5 (dropped: it ends
    // the replay), then 6, which is the user's own input.
    std::vector<FakeDesktop::Act> user = {
        {10000, [](InputSink& in) { in.PointerAt(300, 190); }},
        {300000, [](InputSink& in) { in.Key(KeystrokeForCharacter('5')); }},
        {600000, [](InputSink& in) { in.Key(KeystrokeForCharacter('6')); }},
    };
    int code = -1;
    const std::vector<std::string> replayed =
        Run(CreateReplayHost(Load(path), std::make_unique<FakeDesktop>(user), true), code);
    EXPECT_EQ(code, 0);
    const std::string all = ::testing::PrintToString(replayed);
    EXPECT_EQ(all.find("key 1589"), std::string::npos) << all;  // '5'
    EXPECT_NE(all.find("key 1846"), std::string::npos) << all;  // '6'
    EXPECT_EQ(all.find("motion 300,190"), std::string::npos) << all;
    // Up to the user's key the replay is the recorded run.
    ASSERT_GT(replayed.size(), 3u);
    EXPECT_EQ(replayed[1], recorded[1]);
}

// The machine decides whether the music driver is there: not with
// --no-music-driver, nor on a host that plays no sound, except in a replay,
// which meets the driver as its recorded run did.
TEST(MusicDriver, IsThereAsTheOptionsTheHostAndTheRecordingSay) {
    class Host final : public Machine::Host {
    public:
        explicit Host(bool sound) : sound_(sound) {}
        uint64_t NowUs() override { return 0; }
        void Idle(IdleReason) override {}
        void WaitUntil(uint64_t) override {}
        uint32_t ClockSeed() override { return 1; }
        bool PlaysSound() const override { return sound_; }

    private:
        bool sound_;
    };
    enum Replay { None, WithDriver, WithoutDriver };
    const struct {
        const char* name;
        bool sound, noDriver;
        Replay replay;
        bool driver;
    } cases[] = {
        {"a host with sound", true, false, None, true},
        {"--no-music-driver", true, true, None, false},
        {"a desktop without sound", false, false, None, false},
        {"replayed there, recorded with the driver", false, false, WithDriver, true},
        {"replayed there, recorded without", false, false, WithoutDriver, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine::Options options;
        options.NoMusicDriver = c.noDriver;
        if (c.replay != None) {
            Machine::Tape::Header header = TestHeader();
            header.musicDriver = c.replay == WithDriver;
            Machine::ApplyRecordingOptions(header, options);
        }
        Machine::Start(options, std::make_unique<Host>(c.sound));
        EXPECT_EQ(Machine::Audio::DriverInstalled(), c.driver);
        Machine::Stop();
    }
}

}  // namespace
