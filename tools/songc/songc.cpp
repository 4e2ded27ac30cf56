// songc: compiles a song written as text (docs/music-driver.md) into a CMF
// file that the music driver plays, and refuses to write one that the
// driver's own check would refuse.
//
//   songc SOURCE.song OUTPUT.CMF
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "platform/audio/cmf_validate.h"

namespace {

// Parses the source line by line into a Song, then lays it out as a CMF image in memory. Notes are
// stored per part at absolute ticks from the start of the song; Events later merges the parts into
// one sorted list, and Track turns that into delays between neighbours. An instrument has to be
// declared before a part that names it, and a part before its notes. Errors are thrown from
// wherever they are found and reported by main with exit code 1.
constexpr int kTicksPerQuarter = 48;
constexpr int kOplVoices = 9;
constexpr int kMaxParts = 11;  // MIDI channels 0-10: melodic in rhythm mode too

// The position in Song::instruments is the program number that parts refer to, so the order of
// declaration is also the order in the file.
struct Instrument {
    std::string name;
    std::array<uint8_t, 11> record{};
};

// start counts from the beginning of the song, not from the note before. length is the duration
// cut by the legato percentage, so it can be shorter than the step to the next note.
struct Note {
    int start = 0;   // ticks
    int length = 0;  // ticks sounding
    int key = 0;
};

// Both the finished notes and the state of the parser. legatoPercent, octave and duration stay in
// force, across lines too, until a token or directive changes them. time is where the next token
// goes, and at the end of the source it is the length of the part, closing rests included.
struct Part {
    std::string name;
    int program = 0;
    int legatoPercent = 90;
    int octave = 4;
    int duration = kTicksPerQuarter;
    int time = 0;
    std::vector<Note> notes;
    // Open "repeat" blocks: where each began and how often it plays.
    std::vector<std::pair<size_t, int>> repeats;
    // Runs parallel to repeats: the two are pushed and popped together, so their last elements
    // describe the same block.
    std::vector<int> repeatStarts;
};

struct Song {
    std::string title;
    int tempo = 120;
    std::vector<Instrument> instruments;
    std::vector<Part> parts;
};

// Never returns, so callers can use a looked-up iterator or a parsed value straight after their
// check.
[[noreturn]] void Fail(int line, const std::string& why) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + why);
}

int ParseDuration(const std::string& text, int line) {
    const bool dotted = !text.empty() && text.back() == '.';
    const std::string value = dotted ? text.substr(0, text.size() - 1) : text;
    // With 48 ticks to a quarter even the shortest values stay whole: "16" is 12 ticks and "16."
    // is 12 * 3 / 2 = 18.
    static const std::map<std::string, int> kValues = {{"1", 4 * kTicksPerQuarter},
                                                       {"2", 2 * kTicksPerQuarter},
                                                       {"4", kTicksPerQuarter},
                                                       {"8", kTicksPerQuarter / 2},
                                                       {"16", kTicksPerQuarter / 4}};
    const auto found = kValues.find(value);
    if (found == kValues.end()) Fail(line, "unknown duration ':" + text + "'");
    return dotted ? found->second * 3 / 2 : found->second;
}

// "c", "f#5", "bb3": a key from the letter, accidental and (sticky) octave.
int ParsePitch(const std::string& text, Part& part, int line) {
    static const std::map<char, int> kSteps = {{'c', 0}, {'d', 2}, {'e', 4}, {'f', 5},
                                               {'g', 7}, {'a', 9}, {'b', 11}};
    // An empty key, such as the middle one in "<c++e>", is looked up as a space, which is not in
    // the table, and so is refused like any other wrong letter.
    const auto step = kSteps.find(text.empty() ? ' ' : text[0]);
    if (step == kSteps.end()) Fail(line, "not a note: '" + text + "'");
    int key = step->second;
    size_t at = 1;
    // The first letter is already taken as the note, so a 'b' here can only be a flat: "bb3"
    // starts at 11 and drops to 10.
    if (at < text.size() && (text[at] == '#' || text[at] == 'b')) key += text[at++] == '#' ? 1 : -1;
    if (at < text.size()) {
        // The octave is one digit from 0 to 8 and must end the text; anything after it is an
        // error.
        if (at + 1 != text.size() || text[at] < '0' || text[at] > '8') {
            Fail(line, "bad octave in '" + text + "'");
        }
        // Kept in the part, so in "c5 d e" the last two notes are in octave 5 as well.
        part.octave = text[at] - '0';
    }
    // MIDI numbering, where c4 is key 60: 0 + 12 * (4 + 1). "bb3" becomes 10 + 48 = 58.
    key += 12 * (part.octave + 1);
    if (key < 0 || key > Cmf::kHighestNote) Fail(line, "note out of range: '" + text + "'");
    return key;
}

// One token of a part: a note, a rest or a chord, with an optional ":duration".
void AddToken(const std::string& token, Part& part, int line) {
    // A bar line is only for the reader of the source: it takes no time and is not checked against
    // the beat.
    if (token == "|") return;
    const size_t colon = token.find(':');
    const std::string body = token.substr(0, colon);
    // Set before the length is worked out, and kept for later tokens: in "c:8 d" both notes last
    // 24 ticks.
    if (colon != std::string::npos) part.duration = ParseDuration(token.substr(colon + 1), line);
    // Rounded down: a quarter at 90 percent sounds for 48 * 90 / 100 = 43 ticks and leaves 5
    // silent.
    const int length = part.duration * part.legatoPercent / 100;
    if (body == "r") {
    } else if (body.size() > 2 && body.front() == '<' && body.back() == '>') {
        // The keys of a chord are split at '+'. "<>" is too short to get here and fails as a
        // single note instead.
        std::istringstream keys(body.substr(1, body.size() - 2));
        std::string key;
        while (std::getline(keys, key, '+')) {
            // The notes of a chord share start and length, and the octave carries from key to key:
            // "<c4+e+g>" lies wholly in octave 4.
            part.notes.push_back({part.time, length, ParsePitch(key, part, line)});
        }
    } else {
        part.notes.push_back({part.time, length, ParsePitch(body, part, line)});
    }
    // Moves on by the full duration, not the sounding length, so legato never shifts later notes.
    // For a rest this is the only effect.
    part.time += part.duration;
}

// Closes the innermost open block by appending shifted copies of its notes. A block from tick 96
// to 192 played 3 times has a span of 96: the copies are moved by 96 and 192, and time ends at
// 384. Inner blocks are already written out when an outer one closes, so nesting needs no special
// care.
void EndRepeat(Part& part, int line) {
    if (part.repeats.empty()) Fail(line, "'end' without 'repeat'");
    const auto [first, times] = part.repeats.back();
    const int startTime = part.repeatStarts.back();
    part.repeats.pop_back();
    part.repeatStarts.pop_back();
    // Copied out first, because the loop below appends to part.notes, which may move its storage.
    const std::vector<Note> block(part.notes.begin() + static_cast<ptrdiff_t>(first),
                                  part.notes.end());
    const int span = part.time - startTime;
    for (int pass = 1; pass < times; ++pass) {
        for (Note note : block) {
            note.start += pass * span;
            part.notes.push_back(note);
        }
    }
    part.time += (times - 1) * span;
}

Instrument ParseInstrument(std::istringstream& words, int line) {
    Instrument instrument;
    if (!(words >> instrument.name)) Fail(line, "instrument without a name");
    for (uint8_t& value : instrument.record) {
        std::string hex;
        // Every byte is written with two digits, so 7 has to be given as 07. Running out of words
        // ends here too.
        if (!(words >> hex) || hex.size() != 2) Fail(line, "an instrument needs 11 hex bytes");
        value = static_cast<uint8_t>(std::stoi(hex, nullptr, 16));
    }
    return instrument;
}

void ParsePart(std::istringstream& words, Song& song, int line) {
    Part part;
    std::string instrument;
    if (!(words >> part.name >> instrument)) Fail(line, "part needs a name and an instrument");
    const auto found = std::find_if(song.instruments.begin(), song.instruments.end(),
                                    [&](const Instrument& i) { return i.name == instrument; });
    if (found == song.instruments.end()) Fail(line, "unknown instrument " + instrument);
    part.program = static_cast<int>(found - song.instruments.begin());
    // Tested before the part is added, so the index of a part always fits both the low half of a
    // MIDI status byte and the channel table in the header.
    if (song.parts.size() == kMaxParts) Fail(line, "more than 11 parts");
    song.parts.push_back(part);
}

void ParsePartLine(const std::string& keyword, std::istringstream& words, Part& part, int line) {
    if (keyword == "legato") {
        // The lower limit keeps every note audible in ticks: a sixteenth at 10 percent is 12 * 10
        // / 100 = 1, not 0.
        if (!(words >> part.legatoPercent) || part.legatoPercent < 10 || part.legatoPercent > 100) {
            Fail(line, "legato takes a percentage from 10 to 100");
        }
    } else if (keyword == "repeat") {
        int times = 0;
        if (!(words >> times) || times < 1) Fail(line, "repeat takes a count");
        // Remembers an index rather than an iterator, since notes grows while the block is open.
        part.repeats.emplace_back(part.notes.size(), times);
        part.repeatStarts.push_back(part.time);
    } else if (keyword == "end") {
        EndRepeat(part, line);
    } else {
        // The word was read to look for a directive; as it is none, it is the first token of the
        // line.
        AddToken(keyword, part, line);
        std::string token;
        while (words >> token) AddToken(token, part, line);
    }
}

Song Parse(std::istream& in) {
    Song song;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        text = text.substr(0, text.find('#'));
        std::istringstream words(text);
        std::string keyword;
        // Blank lines end here, but the loop still counts them, so error messages give the true
        // line number.
        if (!(words >> keyword)) continue;
        if (keyword == "title") {
            std::getline(words >> std::ws, song.title);
        } else if (keyword == "tempo") {
            if (!(words >> song.tempo) || song.tempo < 20 || song.tempo > 400) Fail(line, "tempo");
        } else if (keyword == "instrument") {
            song.instruments.push_back(ParseInstrument(words, line));
        } else if (keyword == "part") {
            ParsePart(words, song, line);
        } else if (!song.parts.empty()) {
            ParsePartLine(keyword, words, song.parts.back(), line);
        } else {
            Fail(line, "notes before the first part");
        }
    }
    return song;
}

// ---- Writing the CMF file ------------------------------------------------------

struct Event {
    // Absolute; Track converts it to a delay when writing.
    int tick = 0;
    int order = 0;  // at one tick: programs, then note-offs, then note-ons
    std::vector<uint8_t> bytes;
};

// Overwrites two bytes already present in out, keeping only the low 16 bits of value.
void PutWord(std::vector<uint8_t>& out, size_t at, int value) {
    LittleEndian::Put16(&out[at], static_cast<uint16_t>(value));
}

// Writes a MIDI variable-length number: seven bits to a byte, highest group first, with the top
// bit set on all but the last byte. 200 is 0xC8, giving the groups 0x48 and 1, written as 0x81
// 0x48.
void PutDelay(std::vector<uint8_t>& out, uint32_t ticks) {
    std::array<uint8_t, 4> groups{};
    int count = 0;
    // Runs at least once, so a delay of 0 still yields its one zero byte.
    do {
        groups[count++] = static_cast<uint8_t>(ticks & 0x7F);
        ticks >>= 7;
    } while (ticks > 0 && count < 4);
    for (int i = count - 1; i >= 0; --i) {
        out.push_back(static_cast<uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
    }
}

int SongLength(const Song& song) {
    int length = 0;
    for (const Part& part : song.parts) length = std::max(length, part.time);
    return length;
}

// Everything is one tick late, so that the track starts with a delay of 1:
// the player then loops with an exact period. Note-offs of the last notes
// move back onto the end tick.
std::vector<Event> Events(const Song& song, int length) {
    std::vector<Event> events;
    for (size_t channel = 0; channel < song.parts.size(); ++channel) {
        const Part& part = song.parts[channel];
        const auto status = static_cast<uint8_t>(channel);
        events.push_back(
            {1, 0, {static_cast<uint8_t>(0xC0 | status), static_cast<uint8_t>(part.program)}});
        for (const Note& note : part.notes) {
            const auto key = static_cast<uint8_t>(note.key);
            events.push_back({note.start + 1, 2, {static_cast<uint8_t>(0x90 | status), key, 100}});
            // In a song of 192 ticks, a last quarter at legato 100 would end at 144 + 48 + 1 = 193
            // and is pulled back to 192. Without this the final delay in Track would be negative.
            const int off = std::min(note.start + note.length + 1, length);
            // A note-on with velocity 0 is MIDI's other form of note-off. Its order of 1 frees a
            // key before the same key is struck again on that tick.
            events.push_back({off, 1, {static_cast<uint8_t>(0x90 | status), key, 0}});
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    return events;
}

// Needs the sorted list: as note-offs come first within a tick, nine notes followed directly by
// nine others count as nine, not eighteen.
void CheckVoices(const std::vector<Event>& events) {
    int sounding = 0, most = 0;
    for (const Event& event : events) {
        if ((event.bytes[0] & 0xF0) != 0x90) continue;
        sounding += event.bytes[2] ? 1 : -1;
        most = std::max(most, sounding);
    }
    if (most > kOplVoices) {
        throw std::runtime_error(std::to_string(most) + " notes at once; the chip has 9 voices");
    }
}

std::vector<uint8_t> Track(const Song& song) {
    const int length = SongLength(song);
    if (length == 0) throw std::runtime_error("the song has no notes");
    const std::vector<Event> events = Events(song, length);
    CheckVoices(events);
    std::vector<uint8_t> track;
    int now = 0;
    for (const Event& event : events) {
        // Never negative, because the events are sorted by tick.
        PutDelay(track, static_cast<uint32_t>(event.tick - now));
        now = event.tick;
        track.insert(track.end(), event.bytes.begin(), event.bytes.end());
    }
    // Carries the silence after the last event, so closing rests count towards the length.
    PutDelay(track, static_cast<uint32_t>(length - now));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    return track;
}

std::vector<uint8_t> Compile(const Song& song) {
    if (song.instruments.empty()) throw std::runtime_error("no instruments");
    // The header is reserved as zeros and filled in at the end, once the offsets are known.
    std::vector<uint8_t> out(Cmf::kHeaderBytes, 0);
    std::copy_n("CTMF", 4, out.begin());
    PutWord(out, 0x04, 0x0101);
    // Tempo is in quarters a minute: 120 * 48 / 60 gives 96 ticks a second. 121 gives 96.8,
    // rounded to 97.
    const int ticksPerSecond = static_cast<int>(std::lround(song.tempo * kTicksPerQuarter / 60.0));
    const size_t titleAt = out.size();
    out.insert(out.end(), song.title.begin(), song.title.end());
    out.push_back(0);
    const size_t instrumentsAt = out.size();
    for (const Instrument& instrument : song.instruments) {
        out.insert(out.end(), instrument.record.begin(), instrument.record.end());
        // Pads the 11 bytes of the source to the 16 that an instrument takes in the file.
        out.insert(out.end(), 5, 0);
    }
    const size_t musicAt = out.size();
    const std::vector<uint8_t> track = Track(song);
    out.insert(out.end(), track.begin(), track.end());
    // Both offsets are stored as 16-bit words, so a larger one would be cut off by PutWord.
    if (musicAt > 0xFFFF) throw std::runtime_error("header and instruments beyond 64 KB");
    PutWord(out, 0x06, static_cast<int>(instrumentsAt));
    PutWord(out, 0x08, static_cast<int>(musicAt));
    PutWord(out, 0x0A, kTicksPerQuarter);
    PutWord(out, 0x0C, ticksPerSecond);
    PutWord(out, 0x0E, song.title.empty() ? 0 : static_cast<int>(titleAt));
    for (size_t channel = 0; channel < song.parts.size(); ++channel) out[0x14 + channel] = 1;
    PutWord(out, 0x24, static_cast<int>(song.instruments.size()));
    PutWord(out, 0x26, song.tempo);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: songc SOURCE.song OUTPUT.CMF\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error("cannot read the source");
        const std::vector<uint8_t> cmf = Compile(Parse(in));
        Cmf::SongFacts facts;
        if (std::string why = Cmf::Validate(cmf, &facts); !why.empty()) {
            throw std::runtime_error("the driver would refuse the result: " + why);
        }
        // Opened only after compiling and checking have succeeded, since opening empties an
        // existing file.
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(cmf.data()),
                  static_cast<std::streamsize>(cmf.size()));
        if (!out) throw std::runtime_error("cannot write " + std::string(argv[2]));
        const double seconds = static_cast<double>(facts.LoopTicks) / facts.TicksPerSecond;
        std::cout << argv[2] << ": " << cmf.size() << " bytes, " << facts.NoteOns << " notes, "
                  << seconds << " s\n";
    } catch (const std::exception& error) {
        std::cerr << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
