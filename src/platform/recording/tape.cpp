#include "platform/recording/tape.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/host.h"

#ifndef ZOTTEL_VERSION
#define ZOTTEL_VERSION "unknown"
#endif

namespace Machine::Tape {
namespace {

constexpr uint64_t kFnvBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;
// An hour of play takes well under a megabyte; anything far larger is not
// a recording of ours.
constexpr uint64_t kMaxFileBytes = 64ull << 20;
constexpr size_t kMaxLineBytes = 512;
// What the lines can reach. A pass lasts at least 50 us (a port read in the
// retrace) but for one a tick, so a tick holds far fewer passes than this.
constexpr uint64_t kMaxPassesPerTick = 2048;
// A week of play (the timer's 1193182 / 65536 ticks a second): a replay
// runs no longer than its recording says, and no recording says more.
constexpr uint64_t kMaxTicks = 7ull * 24 * 3600 * 1193182 / 65536;
constexpr size_t kMaxShotName = 64;
constexpr size_t kMaxLineText = 200;

uint64_t Fnv(uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * kFnvPrime;
    return hash;
}

std::string Hex16(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

bool Printable(char c) {
    return c >= 0x20 && c <= 0x7E;
}

bool ShotNameOk(std::string_view name) {
    if (name.empty() || name.size() > kMaxShotName || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// A written line is one word: its spaces and percent signs as %20 and %25.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '%')
            out += c == ' ' ? "%20" : "%25";
        else
            out += Printable(c) ? c : '?';
    }
    return out;
}

bool Unescape(std::string_view word, std::string& text) {
    text.clear();
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            if (!Printable(word[i])) return false;
            text += word[i];
        } else if (word.substr(i, 3) == "%20" || word.substr(i, 3) == "%25") {
            text += word[i + 2] == '0' ? ' ' : '%';
            i += 2;
        } else {
            return false;
        }
    }
    return text.size() <= kMaxLineText;
}

std::string KeyToken(uint16_t keystroke) {
    const char c = static_cast<char>(keystroke & 0xFF);
    if (c > 0x20 && c <= 0x7E && KeystrokeForCharacter(c) == keystroke) return std::string("k") + c;
    char text[8];
    std::snprintf(text, sizeof text, "k%04x", keystroke);
    return text;
}

std::string EventText(const Event& e) {
    switch (e.kind) {
        case Event::Key:
            return KeyToken(e.keystroke);
        case Event::Pointer:
            return "m" + std::to_string(e.x) + "," + std::to_string(e.y);
        case Event::Press:
            return "c" + std::to_string(e.x) + "," + std::to_string(e.y);
        case Event::PressAgain:
            return "c";
        case Event::Shot:
            return "shot " + e.text;
        case Event::Quit:
            return "quit " + std::to_string(e.code);
        case Event::Line:
            return "out " + Escaped(e.text);
    }
    return {};
}

// ---- Reading --------------------------------------------------------------------

template <typename T>
bool Number(std::string_view text, T& value, T limit) {
    if (text.empty() || text.front() == '-') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value <= limit;
}

bool HexKey(std::string_view text, uint16_t& value) {
    if (text.size() != 4) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + 4, value, 16);
    return ec == std::errc{} && end == text.data() + 4;
}

bool Point(std::string_view text, int& x, int& y) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    return Number(text.substr(0, comma), x, 319) && Number(text.substr(comma + 1), y, 199);
}

// Splits off the next word (words are separated by single spaces).
std::string_view NextWord(std::string_view& rest) {
    const size_t space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
    return word;
}

bool ParseEvent(std::string_view word, std::string_view& rest, Event& e) {
    if (word == "shot") {
        e.kind = Event::Shot;
        e.text = NextWord(rest);
        return ShotNameOk(e.text);
    }
    if (word == "quit") {
        e.kind = Event::Quit;
        return Number(NextWord(rest), e.code, 255);
    }
    if (word == "out") {
        e.kind = Event::Line;
        return Unescape(NextWord(rest), e.text);
    }
    if (word == "c") {
        e.kind = Event::PressAgain;
        return true;
    }
    if (word.size() < 2) return false;
    const std::string_view value = word.substr(1);
    switch (word[0]) {
        case 'k':
            e.kind = Event::Key;
            if (value.size() == 1 && value[0] > 0x20 && value[0] <= 0x7E) {
                e.keystroke = KeystrokeForCharacter(value[0]);
                return true;
            }
            return HexKey(value, e.keystroke);
        case 'm':
            e.kind = Event::Pointer;
            return Point(value, e.x, e.y);
        case 'c':
            e.kind = Event::Press;
            return Point(value, e.x, e.y);
        default:
            return false;
    }
}

bool ParsePassLine(std::string_view kindWord, std::string_view rest, Entry& entry) {
    if (kindWord.size() != 1 || std::string_view("itw").find(kindWord[0]) == std::string_view::npos)
        return false;
    entry.kind = static_cast<PassKind>(kindWord[0]);
    if (!rest.empty() && rest.front() == '@') {
        const std::string_view lasted = NextWord(rest).substr(1);
        if (!Number(lasted, entry.lastedUs, 1000000000u) || entry.lastedUs == 0) return false;
    }
    while (!rest.empty()) {
        Event e;
        const std::string_view word = NextWord(rest);
        if (!ParseEvent(word, rest, e)) return false;
        entry.events.push_back(std::move(e));
    }
    return !entry.events.empty();
}

// "<passes since the last line> <ticks since the last line> <what>", or
// only the events of an input pass one pass and one tick after the last.
bool ParseEntry(std::string_view line, Entry& entry, uint64_t& pass, uint64_t& tick) {
    uint64_t dp = 1, dt = 1;
    if (!line.empty() && !std::isdigit(static_cast<unsigned char>(line.front()))) {
        entry.pass = ++pass;
        entry.tick = ++tick;
        return ParsePassLine("i", line, entry) && line.front() != '@';
    }
    if (!Number(NextWord(line), dp, uint64_t{1} << 40) ||
        !Number(NextWord(line), dt, uint64_t{1} << 32))
        return false;
    if (dp > (dt + 1) * kMaxPassesPerTick) return false;
    pass += dp;
    tick += dt;
    entry.pass = pass;
    entry.tick = tick;
    const std::string_view what = NextWord(line);
    if (what == "seed") {
        entry.isSeed = true;
        return Number(NextWord(line), entry.seed, 0xFFFFFFFFu) && line.empty();
    }
    return dp >= 1 && ParsePassLine(what, line, entry);
}

bool Field(std::string_view line, std::string_view name, std::string_view& value) {
    if (line.substr(0, name.size()) != name || line.size() <= name.size() ||
        line[name.size()] != ' ')
        return false;
    value = line.substr(name.size() + 1);
    return true;
}

bool YesNo(std::string_view text, bool& value) {
    if (text != "yes" && text != "no") return false;
    value = text == "yes";
    return true;
}

bool ParseHeader(const std::vector<std::string_view>& lines, Header& h) {
    std::string_view v[6];
    const char* names[] = {"version", "data", "heap", "mouse", "music-driver", "host"};
    if (lines.size() < 7) return false;
    for (int i = 0; i < 6; ++i)
        if (!Field(lines[static_cast<size_t>(i) + 1], names[i], v[i])) return false;
    h.version = v[0];
    h.data = v[1];
    h.host = v[5];
    // Free memory from 1 byte, as --heap takes it.
    return Number(v[2], h.heapBytes, 0xFFFFFFFFu) && h.heapBytes >= 1 && YesNo(v[3], h.mouse) &&
           YesNo(v[4], h.musicDriver) && h.data.size() == 16;
}

// "2026-12-26 09:14:05": the form the results read the date and time from.
bool StartedOk(std::string_view text) {
    if (text.size() != 19) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char expected = i == 4 || i == 7     ? '-'
                              : i == 10            ? ' '
                              : i == 13 || i == 16 ? ':'
                                                   : '0';
        if (expected == '0' ? !std::isdigit(static_cast<unsigned char>(text[i]))
                            : text[i] != expected)
            return false;
    }
    const auto at = [&](size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    return at(5) >= 1 && at(5) <= 12 && at(8) >= 1 && at(8) <= 31 && at(11) <= 23 && at(14) <= 59 &&
           at(17) <= 60;
}

// The optional header lines, each at most once and in this order, after the
// fixed ones. Returns the index of the first line after them, or 0 (with
// the error) when one cannot be read.
size_t ParseOptionalHeader(const std::vector<std::string_view>& lines, Header& h,
                           std::string& error) {
    size_t next = 7;
    if (std::string_view language;
        lines.size() > next + 1 && Field(lines[next], "language", language)) {
        if (language.size() != 2 || language == "de" ||
            language.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos) {
            error = "damaged (its language cannot be read)";
            return 0;
        }
        h.language = language;
        ++next;
    }
    if (std::string_view started;
        lines.size() > next + 1 && Field(lines[next], "started", started)) {
        if (!StartedOk(started)) {
            error = "damaged (its start time cannot be read)";
            return 0;
        }
        h.started = started;
        ++next;
    }
    return next;
}

bool ParseEnd(std::string_view line, Recording& out, std::string_view& sum) {
    std::string_view rest = line;
    if (NextWord(rest) != "end") return false;
    if (!Number(NextWord(rest), out.endCode, 255) ||
        !Number(NextWord(rest), out.endPass, uint64_t{1} << 48) ||
        !Number(NextWord(rest), out.endTick, uint64_t{1} << 40))
        return false;
    sum = NextWord(rest);
    return sum.size() == 16 && rest.empty();
}

// Splits off the next line (without its line end).
std::string_view NextLine(std::string_view& rest) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return line;
}

// The lines the header can take (and one more, the end line at the latest).
constexpr size_t kHeaderLinesAtMost = 10;

std::vector<std::string_view> HeaderLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty() && lines.size() < kHeaderLinesAtMost) lines.push_back(NextLine(text));
    return lines;
}

const std::string kMagic = "zottel recording ";

// The magic, the end line and the checksum; endAt: where the end line begins.
bool CheckFrame(std::string_view text, Recording& out, size_t& endAt, std::string& error) {
    if (text.substr(0, kMagic.size()) != kMagic) {
        error = "not a recording of this program";
        return false;
    }
    if (text.empty() || text.back() != '\n') {
        error = "truncated (it does not end with its end line)";
        return false;
    }
    const size_t lastStart =
        text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string_view::npos;
    std::string_view sum;
    if (lastStart == std::string_view::npos ||
        !ParseEnd(text.substr(lastStart + 1, text.size() - lastStart - 2), out, sum)) {
        error = "truncated (it does not end with its end line)";
        return false;
    }
    if (Hex16(Fnv(kFnvBasis, text.substr(0, lastStart + 1))) != sum) {
        error = "damaged (its checksum does not match its contents)";
        return false;
    }
    endAt = lastStart + 1;
    return true;
}

// Mail programs may hand a recording on with CRLF line ends: read as the
// LF-only text it was written as (the checksum is of that). In place: the
// text only gets shorter.
void DropCarriageReturns(std::string& text) {
    size_t to = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) text[to++] = text[i];
    text.resize(to);
}

// Every entry line between the header's lines (before `first`) and the end
// line, read and checked against the end line; the seeds are kept.
bool CheckEntries(std::string_view text, size_t first, Recording& out, std::string& error) {
    std::string_view rest = text.substr(out.entriesAt, out.entriesEnd - out.entriesAt);
    uint64_t pass = 0, tick = 0;
    for (size_t number = first + 1; !rest.empty(); ++number) {
        const std::string_view line = NextLine(rest);
        Entry entry;
        if (line.size() > kMaxLineBytes || !ParseEntry(line, entry, pass, tick)) {
            error = "damaged (line " + std::to_string(number) + " cannot be read)";
            return false;
        }
        // Known from the end line, read first: no more lines are read.
        if (out.endPass < pass || out.endTick < tick) {
            error = "damaged (it ends before its last line)";
            return false;
        }
        if (entry.isSeed) out.seeds.push_back(entry.seed);
    }
    if (out.endPass - pass > (out.endTick - tick + 1) * kMaxPassesPerTick) {
        error = "damaged (its end line counts more passes than its ticks can hold)";
        return false;
    }
    return true;
}

}  // namespace

bool Parse(std::string text, Recording& out, std::string& error) {
    if (text.find("\r\n") != std::string::npos) DropCarriageReturns(text);
    out = Recording{};
    if (!CheckFrame(text, out, out.entriesEnd, error)) return false;
    const std::vector<std::string_view> lines = HeaderLines(text);
    if (lines[0] != kMagic + std::to_string(kFormat)) {
        error = "made by another version of the program (" + std::string(lines[0]) + ")";
        return false;
    }
    if (!ParseHeader(lines, out.header)) {
        error = "damaged (its header cannot be read)";
        return false;
    }
    if (out.header.version != ProgramVersion()) {
        error = "made by version " + out.header.version + "; this is " + ProgramVersion();
        return false;
    }
    const size_t first = ParseOptionalHeader(lines, out.header, error);
    if (first == 0) return false;
    if (out.endTick > kMaxTicks) {
        error = "longer than a week of play, more than a replay plays";
        return false;
    }
    for (size_t i = 0; i < first; ++i) out.entriesAt += lines[i].size() + 1;
    if (!CheckEntries(text, first, out, error)) return false;
    out.text = std::move(text);
    return true;
}

Entries::Entries(const Recording& recording)
    : rest_(std::string_view(recording.text)
                .substr(recording.entriesAt, recording.entriesEnd - recording.entriesAt)) {}

bool Entries::Next(Entry& entry) {
    if (rest_.empty()) return false;
    entry = Entry{};
    // Checked when the recording was read.
    return ParseEntry(NextLine(rest_), entry, pass_, tick_);
}

bool Load(const std::string& path, Recording& out, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::is_regular_file(status)) {
        error = !fs::exists(status) ? "cannot be read (no such file)"
                : fs::is_directory(status)
                    ? "cannot be read (a folder, not a file)"
                    : "cannot be read (not a file: a named pipe or a device)";
        return false;
    }
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        error = ec ? "cannot be read" : "too large to be a recording";
        return false;
    }
    // Read once into one buffer of its size (one more byte shows a file
    // that grew meanwhile).
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::FILE* in = std::fopen(path.c_str(), "rb");
    const size_t got = in ? std::fread(text.data(), 1, text.size(), in) : 0;
    const bool failed = !in || std::ferror(in) != 0;
    if (in) std::fclose(in);
    if (failed || got != size) {
        error = "cannot be read";
        return false;
    }
    text.resize(static_cast<size_t>(size));
    return Parse(std::move(text), out, error);
}

// ---- Writing --------------------------------------------------------------------

Writer::~Writer() = default;

bool Writer::Open(const std::string& path, std::string& error) {
    path_ = path;
    return file_.Open({"--record", path}, error);
}

void Writer::Put(const std::string& line) {
    if (!file_.IsOpen() || failed_) return;
    const std::string text = line + "\n";
    sum_ = Fnv(sum_, text);
    // Flushed at once: the lines come a few times a second at most, and a
    // run that crashes keeps what it recorded.
    failed_ = std::fputs(text.c_str(), file_.Stream()) < 0 || std::fflush(file_.Stream()) != 0;
}

void Writer::WriteHeader(const Header& h) {
    sum_ = kFnvBasis;
    Put(kMagic + std::to_string(kFormat));
    Put("version " + h.version);
    Put("data " + h.data);
    Put("heap " + std::to_string(h.heapBytes));
    Put(std::string("mouse ") + (h.mouse ? "yes" : "no"));
    Put(std::string("music-driver ") + (h.musicDriver ? "yes" : "no"));
    Put("host " + h.host);
    if (!h.language.empty()) Put("language " + h.language);
    if (!h.started.empty()) Put("started " + h.started);
}

void Writer::Write(const Entry& entry) {
    const uint64_t dp = entry.pass - lastPass_, dt = entry.tick - lastTick_;
    lastPass_ = entry.pass;
    lastTick_ = entry.tick;
    if (entry.isSeed) {
        Put(std::to_string(dp) + " " + std::to_string(dt) + " seed " + std::to_string(entry.seed));
        return;
    }
    // The pointer moving through a wait for input makes most lines of a
    // recording: the next pass a tick later, written as its events alone.
    std::string line;
    if (dp != 1 || dt != 1 || entry.kind != PassKind::Input || entry.lastedUs) {
        line = std::to_string(dp) + " " + std::to_string(dt) + " " + static_cast<char>(entry.kind);
        if (entry.lastedUs) line += " @" + std::to_string(entry.lastedUs);
    }
    for (const Event& e : entry.events) line += (line.empty() ? "" : " ") + EventText(e);
    Put(line);
}

void Writer::WriteEnd(int code, uint64_t pass, uint64_t tick) {
    const std::string line = "end " + std::to_string(code) + " " + std::to_string(pass) + " " +
                             std::to_string(tick) + " " + Hex16(sum_);
    Put(line);
    // Complete: it takes the place of the file it replaces.
    std::string error;
    if (!failed_ && file_.IsOpen()) failed_ = !file_.Commit(error);
}

std::string ProgramVersion() {
    return ZOTTEL_VERSION;
}

std::string DataChecksum(const Options& options) {
    namespace fs = std::filesystem;
    // The files the machine reads: those of the data folder, or what the
    // runner put in their place (a teacher's tasks inside the archive).
    std::map<std::string, fs::path> files;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(options.DataDir, ec)) {
        const std::string name = item.path().filename().string();
        const bool song = name.size() > 4 && name.substr(name.size() - 4) == ".CMF";
        if ((name == "ZOTTEL.ZAR" || song) && item.is_regular_file(ec)) files[name] = item.path();
    }
    for (const auto& [name, bytes] : options.FilesInMemory) files[name];
    uint64_t hash = kFnvBasis;
    std::string buffer(1 << 16, '\0');
    for (const auto& [name, path] : files) {
        hash = Fnv(hash, name + '\0');
        if (auto prepared = options.FilesInMemory.find(name);
            prepared != options.FilesInMemory.end()) {
            const auto* bytes = reinterpret_cast<const char*>(prepared->second.data());
            hash = Fnv(hash, std::string_view(bytes, prepared->second.size()));
            continue;
        }
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (!in) continue;
        for (size_t got = 0; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
            hash = Fnv(hash, std::string_view(buffer.data(), got));
        std::fclose(in);
    }
    return Hex16(hash);
}

}  // namespace Machine::Tape
