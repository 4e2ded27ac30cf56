/*
 * Drives the emulated machine the way a program and its test script would, and checks what comes
 * back: key reads, mouse driver answers, DAC contents, exit codes, trace lines and parsed scripts.
 * The input, DAC and timing tests start a machine through the MachineTest fixture, feed it input
 * or port writes, and read the result; the run-end test goes through Machine::Run instead. The
 * script tests need no machine: they hand text to ParseScript and compare the commands or the
 * error. The order of calls matters in the input and timing tests, because many reads also change
 * the state they report.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "devices/runtime/runtime.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "support/machine_fixture.h"

namespace {

// Each test begins with a reset runtime and a script that holds one huge tick wait, so the test
// body itself is the only source of keys and mouse events.
class InputTest : public MachineTest {
protected:
    void SetUp() override { ResetRuntime(); }
    // A script that never runs out, so that idle passes do not end the run.
    void StartMachine(Machine::Options options) {
        // 2^30 ticks, at about 18 a second, are nearly two years of machine time.
        MachineTest::StartMachine(options, {TicksCommand(1u << 30)});
    }
    void StartMachine() { StartMachine(TestOptions()); }
    // Runs one mouse driver call: the function number goes in through AX and the answer comes back
    // in the same registers. Function 0 resets, 5 reports presses in BX, and 11 reports motion in
    // CX and DX.
    static Machine::Registers Mouse(uint16_t function) {
        Machine::Registers r;
        r.AX = function;
        Machine::MouseInterrupt(r);
        return r;
    }
};

TEST_F(InputTest, KeysWithoutACharacterGiveZeroThenTheirScanCode) {
    StartMachine();
    Machine::MachineInput().Key(Machine::KeystrokeForCharacter('7'));
    // The low byte, the character, is 0 here and the scan code sits in the high byte, so NextKey
    // needs two calls to hand the key over. Enter below has the character 13 and takes one call.
    Machine::MachineInput().Key(0x4B << 8);  // cursor left
    Machine::MachineInput().Key(Machine::KeystrokeForCharacter(13));
    EXPECT_EQ(NextKey(), '7');
    EXPECT_EQ(NextKey(), 0);
    EXPECT_TRUE(KeyAvailable());  // the scan code still waits
    EXPECT_EQ(NextKey(), 0x4B);
    EXPECT_EQ(NextKey(), 13);
    EXPECT_FALSE(KeyAvailable());
}

TEST_F(InputTest, MouseReportsMotionPressesAndResets) {
    StartMachine();
    EXPECT_EQ(Mouse(0).AX, 0xFFFF);
    Machine::MachineInput().PointerAt(100, 50);
    Machine::Registers motion = Mouse(11);
    // Motion is signed, but a move of -10 sits in the 16-bit register as 65526, hence the casts.
    EXPECT_EQ(static_cast<int16_t>(motion.CX), 100);
    EXPECT_EQ(static_cast<int16_t>(motion.DX), 50);
    Machine::MachineInput().PointerAt(90, 55);
    motion = Mouse(11);
    // A report covers only the way since the last one: 90 - 100 = -10 and 55 - 50 = 5.
    EXPECT_EQ(static_cast<int16_t>(motion.CX), -10);
    EXPECT_EQ(static_cast<int16_t>(motion.DX), 5);
    // A press says whether it is the first the program has not read: a
    // recording writes that one with its place.
    EXPECT_EQ(Machine::MachineInput().Press(), Machine::PressTaken::First);
    EXPECT_EQ(Machine::MachineInput().Press(), Machine::PressTaken::More);
    EXPECT_EQ(Mouse(5).BX, 2);
    // Reading the count also clears it, which is why the next press is First again.
    EXPECT_EQ(Mouse(5).BX, 0);
    EXPECT_EQ(Machine::MachineInput().Press(), Machine::PressTaken::First);
    Mouse(0);  // a reset makes the next report carry the whole position
    EXPECT_EQ(static_cast<int16_t>(Mouse(11).CX), 90);
    // The press made just before the reset was not read, yet this one is First: the reset dropped
    // the unread press.
    EXPECT_EQ(Machine::MachineInput().Press(), Machine::PressTaken::First);
}

TEST_F(InputTest, MotionAfterAPressWaitsUntilThePressIsRead) {
    StartMachine();
    Mouse(0);
    Machine::MachineInput().PointerAt(30, 40);
    Machine::MachineInput().Press();
    Machine::MachineInput().PointerAt(200, 150);
    // The report stops at the place of the unread press, though the pointer is already at 200,150.
    // A program that reads motion before presses thus still sees the click where it was made.
    Machine::Registers motion = Mouse(11);
    EXPECT_EQ(motion.CX, 30);
    EXPECT_EQ(motion.DX, 40);
    EXPECT_EQ(Mouse(5).BX, 1);
    // With the press read, the rest of the way follows: 200 - 30 = 170 and 150 - 40 = 110.
    motion = Mouse(11);
    EXPECT_EQ(motion.CX, 170);
    EXPECT_EQ(motion.DX, 110);
}

TEST_F(InputTest, WithoutAMouseTheDriverAnswersNothing) {
    Machine::Options options = TestOptions();
    options.NoMouse = true;
    StartMachine(options);
    EXPECT_EQ(Mouse(0).AX, 0);
    EXPECT_EQ(Machine::MachineInput().Press(), Machine::PressTaken::No);
    // The refused press leaves nothing in the unread count.
    EXPECT_EQ(Machine::UnreadInput().presses, 0);
}

// The DAC holds 6 bits per component: a larger value keeps its low 6 bits.
TEST_F(MachineTest, DacComponentsKeepTheirLowSixBits) {
    StartMachine();
    // One index write serves both entries: after three components the DAC steps to the next index
    // by itself.
    Machine::OutPort(Machine::kDacWritePort, 5);
    for (const int value : {63, 64, 100, 0xC5, 255, 7})
        Machine::OutPort(Machine::kDacDataPort, static_cast<uint8_t>(value));
    const uint8_t* dac = Machine::Dac();
    // Entry 5 starts at byte 5 * 3 = 15, and six bytes cover entries 5 and 6. Of the values sent,
    // 64 keeps 0, 100 keeps 36, 0xC5 (197) keeps 5 and 255 keeps 63.
    EXPECT_EQ(std::vector<uint8_t>(dac + 15, dac + 21),
              (std::vector<uint8_t>{63, 0, 36, 5, 63, 7}));
}

// The trace file is what a maintainer reads after a failure: it is written
// whatever way the run ends.
class RunEndTest : public MachineTest {};

TEST_F(RunEndTest, TheTraceFileIsWrittenWhateverWayTheRunEnds) {
    using Program = void (*)();
    // The lambda given to Run captures nothing and can reach this variable only because it is
    // static.
    static Program ending = nullptr;
    struct Case {
        Program program;
        int code;
        const char* lastEvent;
    };
    // A program that calls Exit keeps its own code, and its output stays the last event. An
    // exception that escapes gives code 4 and an error line, with the message of the runtime_error
    // or a fixed text for the thrown int.
    const Case cases[] = {
        {[] { Machine::Exit(1); }, 1, "stdout before the end"},
        {[] { throw std::runtime_error("a broken invariant"); }, 4,
         "error internal: a broken invariant"},
        {[] { throw 7; }, 4, "error internal: an exception of unknown type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastEvent);
        Machine::Options options = TestOptions();
        options.TracePath = DataDir() + "/trace";
        // The cases share one path, so a file left by the case before could pass for this one's.
        std::filesystem::remove(options.TracePath);
        ending = c.program;
        const int code = Machine::Run(options, Machine::CreateHeadlessHost({}), [] {
            Machine::WriteLine("before the end");
            ending();
        });
        EXPECT_EQ(code, c.code);
        std::ifstream in(options.TracePath);
        std::stringstream text;
        text << in.rdbuf();
        // The added line end makes sure that the last event is a finished line with nothing after
        // it.
        EXPECT_TRUE(text.str().ends_with(std::string(c.lastEvent) + "\n")) << text.str();
    }
}

// When script commands act and what the trace stamps, as a test writer
// relies on them.
class RunnerTimingTest : public MachineTest {};

TEST_F(RunnerTimingTest, ADacRunCarriesTheTickOfItsIndexWriteAndStandsBeforeItsRetraces) {
    StartMachine(TestOptions(), {TicksCommand(1u << 30)});
    auto writeEntry = [](uint8_t index) {
        Machine::OutPort(Machine::kDacWritePort, index);
        for (int i = 0; i < 3; ++i) Machine::OutPort(Machine::kDacDataPort, 63);
    };
    writeEntry(0);
    // Polling until the bit is set puts a retrace into the trace, after the entry that is already
    // written.
    while (!(Machine::InPort(Machine::kInputStatusPort) & Machine::kRetraceBit)) {
    }
    Machine::DelayMs(1000);  // about 18 ticks, and no other event
    writeEntry(7);
    EXPECT_EQ(TraceEvents("dac"), (std::vector<std::string>{"dac 0 1", "dac 7 1"}));
    std::vector<std::string> lines = Machine::TraceLines();
    // Drops the lines from before the first DAC event. Were that event missing, the search would
    // reach the end, the vector would be empty and the size check below would stop the test.
    lines.erase(lines.begin(), std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
                    return l.ends_with("dac 0 1");
                }));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "     0 dac 0 1");
    EXPECT_EQ(lines[1], "     0 retrace");
    // The stamp fills six columns; 18 is the tick reached by the 1000 ms delay, when index 7 was
    // written.
    EXPECT_EQ(lines[2], "    18 dac 7 1");
}

TEST_F(RunnerTimingTest, TicksCountFromTheStartForTheFirstCommandElseFromTheOneBefore) {
    StartMachine(TestOptions(), {TicksCommand(20), KeyCommand('a'), TicksCommand(5),
                                 KeyCommand('b'), TicksCommand(1u << 30)});
    Machine::DelayMs(550);  // 10 ticks before the program's first idle pass
    ASSERT_EQ(Machine::TicksSinceStart(), 10u);
    std::vector<uint64_t> arrivals;
    // The idle passes let the script act. A key is read as soon as it is seen, so that it enters
    // the list once, with the tick of its arrival.
    while (arrivals.size() < 2) {
        Machine::Idle(Machine::IdleReason::Ticks);
        if (Machine::KeyWaiting()) {
            Machine::ReadKeystroke();
            arrivals.push_back(Machine::TicksSinceStart());
        }
    }
    // The 10 ticks spent in the delay count towards the first 20, so 'a' comes at 20 and not at
    // 30; 'b' follows at 20 + 5 = 25.
    EXPECT_EQ(arrivals, (std::vector<uint64_t>{20, 25}));
}

TEST_F(RunnerTimingTest, WaitReturnsWhenTheProgramLooksForTheSameInputTwiceInARow) {
    StartMachine(TestOptions(), {WaitCommand(), KeyCommand('a'), WaitCommand(), KeyCommand('b'),
                                 WaitCommand(), ClickCommand(5, 5), TicksCommand(1u << 30)});
    // A screen throwing away early keys looks once; a waiting one looks again.
    EXPECT_FALSE(Machine::KeyWaiting());
    // The second look in a row ends the wait, and the key command behind it acts in time for this
    // same look to find 'a'.
    EXPECT_TRUE(Machine::KeyWaiting());
    EXPECT_EQ(Machine::ReadKeystroke() & 0xFF, 'a');
    EXPECT_FALSE(Machine::KeyWaiting());  // the look that ends a run of keys read is none
    // A timed entry looks, waits two ticks, and looks again.
    EXPECT_FALSE(Machine::KeyWaiting());
    // Idle passes between two looks do not break the pair.
    Machine::Idle(Machine::IdleReason::Ticks);
    Machine::Idle(Machine::IdleReason::Ticks);
    EXPECT_TRUE(Machine::KeyWaiting());
    EXPECT_EQ(Machine::ReadKeystroke() & 0xFF, 'b');
    // A flush looks for a click, then for keys; the loop after it looks for
    // clicks (the first look below only ends the run of keys read).
    auto clicks = [] {
        Machine::Registers r;
        r.AX = 5;
        Machine::MouseInterrupt(r);
        return r.BX;
    };
    EXPECT_FALSE(Machine::KeyWaiting());
    EXPECT_EQ(clicks(), 0);
    // A look for keys between two looks for clicks starts the count over, so the click look after
    // it is a first one again.
    EXPECT_FALSE(Machine::KeyWaiting());
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(clicks(), 0);  // the click comes during this look
    // Unlike a key, the click shows one call later: the call that ended the wait still answered 0.
    EXPECT_EQ(clicks(), 1);
}

// Keys typed while the menu waits for a click stay queued; the wait is still
// a wait (it never ended before).
TEST_F(RunnerTimingTest, WaitForAClickIgnoresQueuedKeys) {
    // The '1' is queued before the wait begins and is not read here, so it must still be there
    // once the click has come.
    StartMachine(TestOptions(),
                 {KeyCommand('1'), WaitCommand(), ClickCommand(5, 5), TicksCommand(1u << 30)});
    auto clicks = [] {
        Machine::Registers r;
        r.AX = 5;
        Machine::MouseInterrupt(r);
        return r.BX;
    };
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(clicks(), 0);  // the click comes during this look
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(Machine::KeyWaiting());
}

// Eleven script lines give twelve commands, because type makes one command per character: its "12"
// fills indices 1 and 2 and moves the later ones up by one.
TEST(ScriptTest, ParsesEveryCommandAndNamesABadLine) {
    std::vector<Machine::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(
        Machine::ParseScript("key 5\ntype 12 # two keys\nkey enter\nkey left\n"
                             "move 10 20\nclick 30 40\nclick\nticks 36\nwait\n"
                             "shot menu\nquit\n",
                             commands, error))
        << error;
    ASSERT_EQ(commands.size(), 12u);
    EXPECT_EQ(commands[1].keystroke & 0xFF, '1');
    // The shift binds tighter than the or: the value is 0x1C0D, scan code 0x1C above character 13.
    EXPECT_EQ(commands[3].keystroke, 13 | 0x1C << 8);
    EXPECT_EQ(commands[4].keystroke, 0x4B << 8);
    // The two click lines differ in this flag: only the one with X Y asks for a new place.
    EXPECT_TRUE(commands[6].moves);
    EXPECT_FALSE(commands[7].moves);
    EXPECT_EQ(commands[8].count, 36u);
    EXPECT_EQ(commands[10].name, "menu");
}

TEST(ScriptTest, EveryMalformedLineIsNamedWithWhatIsWrong) {
    // 900 characters stay under the 1000 a line may hold, so the word itself is judged and then
    // quoted, cut to 40 characters and three dots. Two such words in a row pass the limit, and the
    // length is reported instead.
    const std::string longWord(900, 'x');
    // Blank lines count in the line number, and of two bad coordinates x is named first. The last
    // text passes its length, 7, because a plain C string would end at the first zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"key 5\njump 3", "script line 2: unknown command \"jump\""},
        {"click 10", "script line 1: click takes X Y or nothing, not \"10\""},
        {"click 1e9 -1e9",
         "script line 1: x must be a whole number from 0 to 319 (the picture is 320 x 200), "
         "not \"1e9\""},
        {"click 319 200",
         "script line 1: y must be a whole number from 0 to 199 (the picture is 320 x 200), "
         "not \"200\""},
        {"move -1 5",
         "script line 1: x must be a whole number from 0 to 319 (the picture is 320 x 200), "
         "not \"-1\""},
        {"move 1 2 3", "script line 1: move takes X Y, not \"1 2 3\""},
        {"move", "script line 1: move takes X Y"},
        {"ticks -1", "script line 1: ticks takes a whole number from 0 to 4294967295, not \"-1\""},
        {"ticks 4294967296",
         "script line 1: ticks takes a whole number from 0 to 4294967295, not \"4294967296\""},
        {"ticks 0x10",
         "script line 1: ticks takes a whole number from 0 to 4294967295, not \"0x10\""},
        {"wait 5", "script line 1: wait takes nothing, not \"5\""},
        {"quit now", "script line 1: quit takes nothing, not \"now\""},
        {"key", "script line 1: key takes K"},
        {"key enterr",
         "script line 1: key takes one character or a key name (enter, space, esc, ...), not "
         "\"enterr\""},
        {"type 12 34", "script line 1: type takes TEXT (one word), not \"12 34\""},
        {"shot ../x",
         "script line 1: shot takes a name of letters, digits, -, _ and . (not first), at most 64 "
         "characters, not \"../x\""},
        {"shot " + longWord,
         "script line 1: shot takes a name of letters, digits, -, _ and . (not first), at most 64 "
         "characters, not \"" +
             std::string(40, 'x') + "...\""},
        {"wait\n\n" + longWord + " 1",
         "script line 3: unknown command \"" + std::string(40, 'x') + "...\""},
        {"bad" + longWord + longWord, "script line 1: longer than 1000 characters"},
        {"type " + std::string(10 << 20, '1'), "script line 1: longer than 1000 characters"},
        {"key 1\nkey \x01", "script line 2: holds a control character (byte 1)"},
        {std::string("wait\n\0\0", 7), "script line 2: holds a control character (byte 0)"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(message);
        std::vector<Machine::ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(Machine::ParseScript(text, commands, error));
        EXPECT_EQ(error, message);
    }
}

TEST(ScriptTest, TheEdgesOfThePictureAndWindowsLineEndsAreTaken) {
    std::vector<Machine::ScriptCommand> commands;
    std::string error;
    // Mixes carriage returns, a tab before a command and a comment after one with the largest
    // values taken: 319, 199 and 2^32 - 1.
    ASSERT_TRUE(Machine::ParseScript(
        "click 0 0\r\nmove 319 199\r\n\tticks 4294967295 # long\nshot a.b-c_1\n", commands, error))
        << error;
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[1].x, 319);
    EXPECT_EQ(commands[1].y, 199);
    EXPECT_EQ(commands[2].count, 4294967295u);
    // A command keeps its script line, counted from 1, while its index counts from 0.
    EXPECT_EQ(commands[3].line, 4);
}

TEST(ScriptTest, NamesAndLinesAtTheirLimitAreTakenAndOneMoreIsNot) {
    const std::string name64(64, 'n');
    // A comment fills the line up to the 1000 characters a line may hold.
    const std::string line1000 = "ticks 1 #" + std::string(1000 - 9, 'x');
    // Each limit is tried as a pair, exactly at it and one character beyond, so that nothing but
    // the length can decide.
    const struct {
        std::string script;
        bool taken;
    } cases[] = {
        {"shot " + name64 + "\n", true},
        {"shot " + name64 + "n\n", false},
        {line1000 + "\n", true},
        {line1000 + "x\n", false},
    };
    for (const auto& c : cases) {
        // The label gives the length without the line end, so that 1000 and 1001 can be told apart
        // when a case fails.
        SCOPED_TRACE(c.script.substr(0, 20) + "... " + std::to_string(c.script.size() - 1));
        std::vector<Machine::ScriptCommand> commands;
        std::string error;
        EXPECT_EQ(Machine::ParseScript(c.script, commands, error), c.taken) << error;
    }
}

}  // namespace
