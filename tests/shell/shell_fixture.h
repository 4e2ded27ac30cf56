// Whole-program runs on the headless machine with small resources built in
// code, and a record of what the screen showed at every idle pass.
//
// The fixture's pictures are each one colour (logo 1, title 2, menu 3), its
// fonts draw every character as a solid block in the colour of its code, and
// the pointer is a block of colour 250, so a text can be read back off the
// video memory.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "devices/music.h"
#include "devices/pointer.h"
#include "devices/runtime/runtime.h"
#include "games/games.h"
#include "games/kit.h"
#include "graphics/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "shell/intro.h"
#include "shell/main_sequence.h"
#include "shell/menu.h"
#include "support/archive_builder.h"
#include "support/machine_fixture.h"

constexpr uint8_t kLogoColour = 1, kTitleColour = 2, kMenuColour = 3, kPointerColour = 250;
constexpr int kPointerSize = 6;

// Glyph sizes of the fixture's fonts: the option and menu font is 10 rows
// high like the text line the menu's toggles react to.
struct GlyphSize {
    int Width, Height;
};
constexpr GlyphSize kFont1Glyph{8, 20};
constexpr GlyphSize kFont3Glyph{6, 10};

// What the machine showed at one idle pass.
struct Frame {
    uint64_t Tick = 0;  // timer ticks delivered before the pass
    Machine::IdleReason Reason = Machine::IdleReason::Ticks;
    std::shared_ptr<const std::vector<uint8_t>> Video;
    std::array<uint8_t, kPaletteBytes> Dac{};

    uint8_t Pixel(int x, int y) const { return (*Video)[static_cast<size_t>(y * 320 + x)]; }
    bool Black() const {
        for (uint8_t level : Dac)
            if (level) return false;
        return true;
    }
};

// ---- Resources ------------------------------------------------------------------

// 320 x 200 in one colour, run-length coded, with a palette in which every
// entry is lit (6-bit levels after the decoder's shift: entry c is c / 4,
// 63 - c / 4, 32).
inline std::vector<uint8_t> PlainPcx(uint8_t colour) {
    std::vector<uint8_t> bytes(128, 0);
    for (int left = kScreenPixels; left > 0; left -= 63) {
        bytes.push_back(static_cast<uint8_t>(0xC0 | std::min(left, 63)));
        bytes.push_back(colour);
    }
    bytes.push_back(12);
    for (int c = 0; c < 256; ++c) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(255 - c));
        bytes.push_back(128);
    }
    return bytes;
}

// Every printable character but the space, drawn as a solid block in the
// colour of its code; a space has no glyph and advances 9 pixels.
inline std::vector<uint8_t> BlockFont(GlyphSize size) {
    std::vector<uint8_t> bytes{'K', 'Q', 'F', 'F', 'F', 'O', 'N', 'T', '0', '1', '0', '0'};
    LittleEndian::Append16(bytes, 126 - 33 + 1);
    for (int code = 33; code <= 126; ++code) {
        bytes.push_back(static_cast<uint8_t>(code));
        LittleEndian::Append16(bytes, static_cast<uint16_t>(size.Width));
        LittleEndian::Append16(bytes, static_cast<uint16_t>(size.Height));
        bytes.insert(bytes.end(), static_cast<size_t>(size.Width * size.Height),
                     static_cast<uint8_t>(code));
    }
    return bytes;
}

inline std::vector<ArchiveEntry> ShellResources() {
    return {
        {"LOGO.PCX", PlainPcx(kLogoColour)},
        {"TITLE.PCX", PlainPcx(kTitleColour)},
        {"MENU.PCX", PlainPcx(kMenuColour)},
        {"FONT1.FNT", BlockFont(kFont1Glyph)},
        {"FONT3.FNT", BlockFont(kFont3Glyph)},
        {"MOUSE.SPR", SpriteFile(kOpaque, kPointerSize, kPointerSize, kPointerColour)},
        {"CLOCK.ANM", TinyAnimationFile()},
    };
}

// ---- Reading texts off the screen ---------------------------------------------------

// The text drawn with its top-left corner at (x, y) in a block font of the
// given size; reading stops where no further glyph follows. A glyph counts
// where any of its rows shows, so the pointer over part of it does no harm.
inline std::string TextAt(const Frame& frame, int x, int y, GlyphSize size) {
    auto glyphAt = [&](int at) {
        for (int row = y; at < 320 && row < std::min(y + size.Height, 200); ++row) {
            const uint8_t colour = frame.Pixel(at, row);
            if (colour >= 33 && colour <= 126) return static_cast<char>(colour);
        }
        return '\0';
    };
    std::string text;
    for (int at = x; at < 320;) {
        if (char glyph = glyphAt(at)) {
            text += glyph;
            at += size.Width + kGlyphGap;
            continue;
        }
        // Spaces have no glyph: the next glyph starts a whole number of
        // 9-pixel advances further on, or the text has ended.
        int gap = 1;
        while (gap <= 3 * kMissingGlyphAdvance && !glyphAt(at + gap)) ++gap;
        if (gap > 3 * kMissingGlyphAdvance || gap % kMissingGlyphAdvance) break;
        text.append(static_cast<size_t>(gap / kMissingGlyphAdvance), ' ');
        at += gap;
    }
    return text;
}

// ---- The recording host ------------------------------------------------------------

// Passes everything to the headless host and keeps a frame whenever the
// screen, the DAC or the kind of wait changed, and one per script shot.
// Frames of busy waits (retrace reads, delays) carry the reason Retrace.
class FrameCapturingHost : public Machine::Host {
public:
    FrameCapturingHost(std::unique_ptr<Machine::Host> inner, std::vector<Frame>& frames,
                       std::map<std::string, Frame>& shots)
        : inner_(std::move(inner)), frames_(frames), shots_(shots) {}

    uint64_t NowUs() override { return inner_->NowUs(); }
    // Busy waits (retrace reads, delays) are recorded with the reason Retrace.
    void WaitUntil(uint64_t us) override {
        Record(Machine::IdleReason::Retrace);
        inner_->WaitUntil(us);
    }
    uint32_t ClockSeed() override { return inner_->ClockSeed(); }
    void Attached(Machine::InputSink& input) override { inner_->Attached(input); }
    void DisplayChanged() override { inner_->DisplayChanged(); }

    void Idle(Machine::IdleReason reason) override {
        Record(reason);
        try {
            inner_->Idle(reason);
        } catch (...) {
            TakeShots();
            throw;
        }
        TakeShots();
    }

private:
    Frame Capture(Machine::IdleReason reason) const {
        Frame frame;
        frame.Tick = Machine::TicksSinceStart();
        frame.Reason = reason;
        const uint8_t* video = Machine::VideoMemory();
        if (!frames_.empty() &&
            std::equal(video, video + kScreenPixels, frames_.back().Video->begin())) {
            frame.Video = frames_.back().Video;
        } else {
            frame.Video =
                std::make_shared<const std::vector<uint8_t>>(video, video + kScreenPixels);
        }
        std::copy_n(Machine::Dac(), kPaletteBytes, frame.Dac.begin());
        return frame;
    }

    void Record(Machine::IdleReason reason) {
        Frame frame = Capture(reason);
        if (!frames_.empty() && frames_.back().Video == frame.Video &&
            frames_.back().Dac == frame.Dac && frames_.back().Reason == reason)
            return;
        frames_.push_back(std::move(frame));
    }

    void TakeShots() {
        const auto& lines = Machine::TraceLines();
        for (; seenLines_ < lines.size(); ++seenLines_) {
            const std::string event = lines[seenLines_].substr(7);
            if (event.starts_with("shot "))
                shots_[event.substr(5)] = Capture(Machine::IdleReason::Input);
        }
    }

    std::unique_ptr<Machine::Host> inner_;
    std::vector<Frame>& frames_;
    std::map<std::string, Frame>& shots_;
    size_t seenLines_ = 0;
};

// ---- The fixture ----------------------------------------------------------------------

class ShellTest : public MachineTest {
protected:
    void TearDown() override {
        if (running_) Machine::Stop();
        running_ = false;
        MachineTest::TearDown();
    }

    Machine::Options ShellOptions() {
        Machine::Options options = TestOptions();
        options.ShotsDir = DataDir();
        return options;
    }

    void InstallArchive(const std::vector<ArchiveEntry>& entries = ShellResources()) {
        WriteDataFile("ZOTTEL.ZAR", BuildArchive(entries));
    }

    // Starts a fresh machine with every module at its start state; the run
    // itself comes with Run.
    void Boot(const Machine::Options& options, std::vector<Machine::ScriptCommand> script) {
        if (running_) Machine::Stop();
        frames_.clear();
        shots_.clear();
        Machine::Start(options,
                       std::make_unique<FrameCapturingHost>(
                           Machine::CreateHeadlessHost(std::move(script)), frames_, shots_));
        running_ = true;
        ResetRuntime();
        ResetArchive();
        ResetScreen();
        ResetPictures();
        ResetPointer();
        ResetMusic();
        ResetExercises();
        ResetIntro();
        ResetMenu();
        AfterReset();
        heapAtStart_ = FreeMemoryTotal();
    }
    // For fixtures that change a module's start state (the exercise table).
    virtual void AfterReset() {}

    // The whole program; returns its exit code (0 also when the script ran
    // out while the program waited for input).
    int Run(const Machine::Options& options, std::vector<Machine::ScriptCommand> script) {
        Boot(options, std::move(script));
        return RunUntilEnd([] { RunProgram(); });
    }
    int Run(std::vector<Machine::ScriptCommand> script) {
        return Run(ShellOptions(), std::move(script));
    }

    const std::vector<Frame>& Frames() const { return frames_; }
    const Frame& Shot(const std::string& name) {
        auto it = shots_.find(name);
        if (it == shots_.end()) {
            ADD_FAILURE() << "no shot " << name;
            static const Frame none{
                0, {}, std::make_shared<const std::vector<uint8_t>>(kScreenPixels), {}};
            return none;
        }
        return it->second;
    }
    uint32_t HeapAtStart() const { return heapAtStart_; }

    // Trace events (tick stamp dropped) and their tick stamps.
    std::vector<uint64_t> TicksOf(const std::string& prefix) {
        std::vector<uint64_t> ticks;
        for (const std::string& line : Machine::TraceLines())
            if (line.compare(7, prefix.size(), prefix) == 0)
                ticks.push_back(std::stoull(line.substr(0, 6)));
        return ticks;
    }

    // True when the program shut down in order (text mode set again).
    bool ShutDown() {
        const auto modes = TraceEvents("mode ");
        return !modes.empty() && modes.back() == "mode 3";
    }

private:
    std::vector<Frame> frames_;
    std::map<std::string, Frame> shots_;
    bool running_ = false;
    uint32_t heapAtStart_ = 0;
};

// ---- Script shorthands ---------------------------------------------------------------

inline Machine::ScriptCommand ShotCommand(const std::string& name) {
    Machine::ScriptCommand c;
    c.kind = Machine::ScriptCommand::Shot;
    c.name = name;
    return c;
}

// A press where the mouse is (Enter without a mouse).
inline Machine::ScriptCommand PressCommand() {
    Machine::ScriptCommand c;
    c.kind = Machine::ScriptCommand::Click;
    return c;
}

inline Machine::ScriptCommand MoveCommand(int x, int y) {
    Machine::ScriptCommand c = ClickCommand(x, y);
    c.kind = Machine::ScriptCommand::Move;
    return c;
}

inline void Append(std::vector<Machine::ScriptCommand>& script,
                   std::initializer_list<Machine::ScriptCommand> more) {
    script.insert(script.end(), more);
}

// Screen positions of the texts.
constexpr int kMusicX = 30, kMusicY = 142;
constexpr int kEffectsX = 118, kEffectsY = 173;
constexpr int kStartX = 48, kStartY = 178;
constexpr int kFirstTitleX = 40, kFirstTitleY = 50;
constexpr int kSecondTitleX = 25, kSecondTitleY = 90;

inline std::string MusicText(const Frame& f) {
    return TextAt(f, kMusicX, kMusicY, kFont3Glyph);
}
inline std::string EffectsText(const Frame& f) {
    return TextAt(f, kEffectsX, kEffectsY, kFont3Glyph);
}
constexpr int kToggleX = 220, kExpertY = 142, kTimedY = 165;
inline std::string ExpertText(const Frame& f) {
    return TextAt(f, kToggleX, kExpertY, kFont3Glyph);
}
inline std::string TimedText(const Frame& f) {
    return TextAt(f, kToggleX, kTimedY, kFont3Glyph);
}
