#include "tasks/lesson.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace Lesson {
namespace {

using Tasks::Problem;

enum Key : uint8_t {
    kOperations,
    kNumbers,
    kNumerators,
    kUpTo,
    kFactors,
    kDenominators,
    kProper,
    kSteps,
    kKeys
};

struct KeyInfo {
    std::string_view Name;
    std::string_view Example;  // how it is written
};
constexpr KeyInfo kKeyInfo[kKeys] = {
    {"operations", "operations + - * /"},
    {"numbers", "numbers 1 to 5"},
    {"numerators", "numerators 1 to 3"},
    {"up to", "up to 20"},
    {"factors", "factors 2 5 10"},
    {"denominators", "denominators 2 4"},
    {"proper", "proper"},
    {"steps up to", "steps up to 5"},
};

struct Limit {
    int16_t Least = 0, Most = 0;
    std::string_view Why;
};

// What a lesson may set for one exercise, and where its limits come from.
struct Exercise {
    uint16_t Keys = 0;       // bits by Key
    uint8_t Operations = 0;  // the exercise's own
    Limit Numbers;           // numbers, or game 4's numerators
    Limit Chosen;            // factors, or game 4's denominators
};

constexpr uint16_t Bit(Key key) {
    return static_cast<uint16_t>(1u << key);
}

constexpr std::string_view kTwoDigits = "the board shows a number with two digits at most";
constexpr std::string_view kAtLeastOne =
    "every number is at least 1 (a timed-out answer holds a 0) and has two digits at most";
constexpr std::string_view kLargestStep = "no step between numbers from 1 to 99 is larger";
constexpr std::string_view kOneDigit = "a cell takes the one digit 1 to 9 the child types";
constexpr std::string_view kFractionPlace = "each number of a fraction has one place on the board";

constexpr Exercise kExercises[kGames] = {
    {Bit(kOperations) | Bit(kNumbers) | Bit(kUpTo) | Bit(kFactors),
     kPlus | kMinus | kTimes | kDivide,
     {0, kLargest, kTwoDigits},
     {0, kLargest, kTwoDigits}},
    {Bit(kOperations) | Bit(kNumbers) | Bit(kUpTo) | Bit(kFactors),
     kPlus | kMinus | kTimes,
     {1, kLargest, kAtLeastOne},
     {1, kLargest, kAtLeastOne}},
    {Bit(kNumbers), 0, {1, 9, kOneDigit}, {}},
    {Bit(kOperations) | Bit(kNumerators) | Bit(kDenominators) | Bit(kProper),
     kPlus | kMinus | kTimes,
     {1, 9, kFractionPlace},
     {1, 9, kFractionPlace}},
    {Bit(kNumbers) | Bit(kSteps), 0, {1, kLargest, kAtLeastOne}, {}},
    {Bit(kNumbers) | Bit(kSteps), 0, {1, kLargest, kAtLeastOne}, {}},
    {0, 0, {}, {}},
    {Bit(kNumbers), 0, {1, 9, kOneDigit}, {}},
};

// Spiel 1's board shows an equation of at most this many digits and signs.
constexpr size_t kEquationPlaces = 7;

constexpr int kBoth = kModes;  // the slot of a setting that holds in both modes
constexpr std::string_view kModeNames[kModes] = {"normal", "experte"};

// One exercise's section as written: per slot (normal, experte, both) the
// values given and the line that gave each key (0: not given).
struct Section {
    int Line = 0;
    std::array<Rules, kModes + 1> Values;
    std::array<std::array<int, kKeys>, kModes + 1> Lines{};
    std::vector<Tasks::Line> TaskLines;  // spiel 7
    bool Tried = false;                  // a setting line was read, right or wrong
};

std::string GameName(int game) {
    return "spiel " + std::to_string(game);
}

// The exercise as it draws without a lesson.
Rules Defaults(int game, int mode) {
    Rules rules;
    const bool expert = mode == 1;
    rules.Low = 1;
    rules.High = 8;
    if (game == 1)
        rules.Operations = expert ? (kPlus | kMinus | kTimes | kDivide) : (kPlus | kMinus);
    if (game == 2) rules.Operations = expert ? (kPlus | kMinus | kTimes) : (kPlus | kMinus);
    if (game == 4) {
        rules.Operations = kPlus | kMinus | kTimes;
        rules.High = expert ? 8 : 4;
        for (int n = 1; n <= rules.High; ++n) rules.Chosen.set(n);
    }
    if ((game == 5 || game == 6) && expert) rules.High = 98;
    return rules;
}

void Take(Key key, const Rules& from, Rules& to) {
    switch (key) {
        case kOperations:
            to.Operations = from.Operations;
            break;
        case kNumbers:
        case kNumerators:
            to.Low = from.Low;
            to.High = from.High;
            break;
        case kUpTo:
            to.UpTo = from.UpTo;
            break;
        case kFactors:
        case kDenominators:
            to.Chosen = from.Chosen;
            break;
        case kProper:
            to.Proper = from.Proper;
            break;
        case kSteps:
            to.Steps = from.Steps;
            break;
        case kKeys:
            break;
    }
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while ((at = text.find_first_not_of(" \t,", at)) != std::string_view::npos) {
        const size_t end = std::min(text.find_first_of(" \t,", at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// A word as quoted in a message: long ones are cut.
std::string Quoted(std::string_view word) {
    constexpr size_t kShown = 24;
    if (word.size() <= kShown) return "\"" + std::string(word) + "\"";
    return "\"" + std::string(word.substr(0, kShown)) + "...\"";
}

std::optional<int> NumberOf(std::string_view word) {
    if (word.empty() || word.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Signs a teacher may write for an operation.
struct Sign {
    std::string_view Text;
    Operation Op;
};
constexpr Sign kSigns[] = {
    {"+", kPlus},   {"-", kMinus},  {"\u2212", kMinus},  {"\u2013", kMinus}, {"*", kTimes},
    {"x", kTimes},  {"X", kTimes},  {"\u00D7", kTimes},  {"\u00B7", kTimes}, {"\u22C5", kTimes},
    {"/", kDivide}, {":", kDivide}, {"\u00F7", kDivide},
};

std::string OperationSigns(uint8_t operations) {
    std::string signs;
    for (const auto& [op, sign] : {std::pair{kPlus, "+"}, std::pair{kMinus, "-"},
                                   std::pair{kTimes, "*"}, std::pair{kDivide, "/"}})
        if (operations & op) signs += std::string(signs.empty() ? "" : " ") + sign;
    return signs;
}

class Reader {
public:
    explicit Reader(Result& result) : result_(result) {}

    void Read(std::span<const Tasks::Line> lines) {
        for (const Tasks::Line& line : lines) ReadLine(line.Text, line.Number);
        Finish();
    }

private:
    void Say(int line, std::string text, bool warning = false) {
        result_.Problems.push_back({line, warning, std::move(text)});
    }

    void ReadLine(std::string_view raw, int number) {
        // A comment may be in any encoding: it is never shown.
        const std::string_view text = Trimmed(raw.substr(0, raw.find('#')));
        if (text.empty()) return;
        if (!Tasks::IsUtf8(text)) {
            Say(number, "is not UTF-8 or plain ASCII text: save the file as UTF-8");
            return;
        }
        const std::vector<std::string_view> words = Words(text);
        const std::string first = words.empty() ? "" : Lower(words[0]);
        if (first == "name") return ReadName(text.substr(words[0].size()), number);
        if (first.starts_with("spiel")) return ReadHeading(text, number);
        if (current_ == 0) {
            Say(number, Quoted(text) +
                            " belongs to no exercise: write a line \"spiel 1\" (to \"spiel 8\") "
                            "above it, or \"name ...\" for the lesson's name");
            return;
        }
        if (current_ == 7) {
            sections_[6].TaskLines.push_back({number, raw});
            return;
        }
        ReadSetting(text, number);
    }

    void ReadName(std::string_view rest, int number) {
        const std::string_view name = Trimmed(rest);
        if (nameLine_ != 0) {
            Say(number, "the lesson has its name already (line " + std::to_string(nameLine_) +
                            "): keep one name line");
            return;
        }
        nameLine_ = number;
        if (name.empty())
            return Say(number, "the name is empty: write name and then the lesson's name");
        size_t letters = 0;
        for (unsigned char c : name) {
            if (c < 0x20 || c == 0x7F)
                return Say(number, "the name holds a control character: write it in plain text");
            if ((c & 0xC0) != 0x80) ++letters;
        }
        if (letters > kMaxNameLetters)
            return Say(number, "the name has " + std::to_string(letters) + " letters; at most " +
                                   std::to_string(kMaxNameLetters) + " are shown");
        result_.Parsed.Name = std::string(name);
    }

    // "spiel N" or "spiel N:", and after the colon perhaps a first setting.
    void ReadHeading(std::string_view text, int number) {
        std::string_view rest = Trimmed(text.substr(5));
        size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
        const std::optional<int> game = NumberOf(rest.substr(0, digits));
        rest = Trimmed(rest.substr(digits));
        const bool colon = !rest.empty() && rest[0] == ':';
        if (colon) rest = Trimmed(rest.substr(1));
        if (!game || *game < 1 || *game > kGames || (!rest.empty() && !colon)) {
            current_ = -1;  // the lines up to the next heading belong to no exercise
            Say(number, Quoted(text) + " is no exercise: write \"spiel 1\" to \"spiel 8\"");
            return;
        }
        Section& section = sections_[*game - 1];
        if (section.Line != 0) {
            current_ = -1;
            Say(number, GameName(*game) + " has its section already (line " +
                            std::to_string(section.Line) + "): put its settings together there");
            return;
        }
        section.Line = number;
        current_ = *game;
        if (!rest.empty()) {
            if (current_ == 7)
                section.TaskLines.push_back({number, rest});
            else
                ReadSetting(rest, number);
        }
    }

    void ReadSetting(std::string_view text, int number) {
        if (current_ < 0) return;  // under a heading that was refused
        std::vector<std::string_view> words = Words(text);
        if (words.empty()) return Say(number, Quoted(text) + " is no setting");
        int slot = kBoth;
        for (int mode = 0; mode < kModes; ++mode) {
            const std::string first = Lower(words[0]);
            if (first == kModeNames[mode] || first == std::string(kModeNames[mode]) + ":") {
                slot = mode;
                words.erase(words.begin());
                if (!words.empty() && words[0] == ":") words.erase(words.begin());
                break;
            }
        }
        const int game = current_;
        sections_[game - 1].Tried = true;
        if (words.empty())
            return Say(number, "a mode and no setting: write e.g. experte: " +
                                   std::string(kKeyInfo[FirstKey(game)].Example));
        const std::optional<Key> key = KeyOf(words);
        if (!key || !(kExercises[game - 1].Keys & Bit(*key)))
            return Say(number, Quoted(words[0]) + " is no setting of " + GameName(game) + ": " +
                                   KeysOf(game));
        Section& section = sections_[game - 1];
        if (const int earlier = section.Lines[slot][*key]; earlier != 0) {
            return Say(number,
                       std::string(kKeyInfo[*key].Name) + " is set " +
                           (slot == kBoth ? "" : "for " + std::string(kModeNames[slot]) + " ") +
                           "already (line " + std::to_string(earlier) + "): keep one");
        }
        const size_t keyWords = *key == kUpTo ? 2 : *key == kSteps ? 3 : 1;
        const std::vector<std::string_view> values(words.begin() + static_cast<long>(keyWords),
                                                   words.end());
        std::string problem = ReadValues(*key, game, values, section.Values[slot]);
        if (!problem.empty()) return Say(number, problem);
        section.Lines[slot][*key] = number;
    }

    static Key FirstKey(int game) {
        for (int k = 0; k < kKeys; ++k)
            if (kExercises[game - 1].Keys & Bit(static_cast<Key>(k))) return static_cast<Key>(k);
        return kNumbers;
    }

    static std::optional<Key> KeyOf(const std::vector<std::string_view>& words) {
        const auto word = [&](size_t i) { return i < words.size() ? Lower(words[i]) : ""; };
        if (word(0) == "up" && word(1) == "to") return kUpTo;
        if (word(0) == "steps" && word(1) == "up" && word(2) == "to") return kSteps;
        for (int k = 0; k < kKeys; ++k)
            if (k != kUpTo && k != kSteps && word(0) == kKeyInfo[k].Name)
                return static_cast<Key>(k);
        return std::nullopt;
    }

    static std::string KeysOf(int game) {
        std::string list;
        for (int k = 0; k < kKeys; ++k) {
            if (!(kExercises[game - 1].Keys & Bit(static_cast<Key>(k)))) continue;
            list += (list.empty() ? "" : ", ") + std::string(kKeyInfo[k].Name);
        }
        return list.empty() ? "it takes task lines only" : "it takes " + list;
    }

    // Empty when the values are right; they go into `to`.
    static std::string ReadValues(Key key, int game, const std::vector<std::string_view>& values,
                                  Rules& to) {
        const Exercise& exercise = kExercises[game - 1];
        const std::string example(kKeyInfo[key].Example);
        const std::string name(kKeyInfo[key].Name);
        switch (key) {
            case kOperations:
                return ReadOperations(game, values, to);
            case kProper:
                if (!values.empty()) return "proper takes no value: write proper alone";
                to.Proper = true;
                return {};
            case kNumbers:
            case kNumerators: {
                const auto low = values.size() == 3 ? NumberOf(values[0]) : std::nullopt;
                const auto high = values.size() == 3 ? NumberOf(values[2]) : std::nullopt;
                if (!low || !high || Lower(values[1]) != "to")
                    return "write " + name + " FROM to TO, e.g. " + example;
                if (std::string why = Within(*low, exercise.Numbers, game, name); !why.empty())
                    return why;
                if (std::string why = Within(*high, exercise.Numbers, game, name); !why.empty())
                    return why;
                if (*low > *high)
                    return name + " from " + std::to_string(*low) + " to " + std::to_string(*high) +
                           ": write the smaller number first";
                to.Low = static_cast<int16_t>(*low);
                to.High = static_cast<int16_t>(*high);
                return {};
            }
            case kUpTo:
            case kSteps: {
                const auto value = values.size() == 1 ? NumberOf(values[0]) : std::nullopt;
                if (!value) return "write " + name + " and one number, e.g. " + example;
                const Limit limit = key == kUpTo ? Limit{1, kLargest, kTwoDigits}
                                                 : Limit{0, kLargest - 1, kLargestStep};
                if (std::string why = Within(*value, limit, game, name); !why.empty()) return why;
                (key == kUpTo ? to.UpTo : to.Steps) = static_cast<int16_t>(*value);
                return {};
            }
            case kFactors:
            case kDenominators: {
                if (values.empty()) return "write " + name + " and the numbers, e.g. " + example;
                to.Chosen.reset();
                for (std::string_view word : values) {
                    const auto value = NumberOf(word);
                    if (!value) return Quoted(word) + " is not a number: write e.g. " + example;
                    if (std::string why = Within(*value, exercise.Chosen, game, name); !why.empty())
                        return why;
                    to.Chosen.set(static_cast<size_t>(*value));
                }
                return {};
            }
            case kKeys:
                break;
        }
        return {};
    }

    static std::string Within(int value, const Limit& limit, int game, const std::string& name) {
        if (value >= limit.Least && value <= limit.Most) return {};
        return name + " of " + GameName(game) + " go from " + std::to_string(limit.Least) + " to " +
               std::to_string(limit.Most) + ", not " + std::to_string(value) + ": " +
               std::string(limit.Why);
    }

    static std::string ReadOperations(int game, const std::vector<std::string_view>& values,
                                      Rules& to) {
        const uint8_t own = kExercises[game - 1].Operations;
        const std::string has = GameName(game) + " has " + OperationSigns(own);
        to.Operations = 0;
        for (std::string_view word : values) {
            // Signs may stand together ("+-") or apart.
            for (size_t at = 0; at < word.size();) {
                const Sign* found = nullptr;
                for (const Sign& sign : kSigns)
                    if (word.substr(at).starts_with(sign.Text)) found = &sign;
                if (!found)
                    return Quoted(word.substr(at)) +
                           " is no operation: write signs, e.g. operations " + OperationSigns(own) +
                           " (" + has + ")";
                if (!(own & found->Op))
                    return Quoted(found->Text) + " is no operation of " + GameName(game) +
                           ": it has " + OperationSigns(own);
                to.Operations |= found->Op;
                at += found->Text.size();
            }
        }
        if (to.Operations == 0)
            return "write the operations, e.g. operations " + OperationSigns(own);
        return {};
    }

    void Finish() {
        Lesson& lesson = result_.Parsed;
        bool any = false;
        for (int game = 1; game <= kGames; ++game) {
            const Section& section = sections_[game - 1];
            if (section.Line == 0) continue;
            any = true;
            if (game == 7) {
                Tasks::Result tasks =
                    Tasks::ParseLines(section.TaskLines, section.Line, GameName(7));
                for (Problem& p : tasks.Problems) result_.Problems.push_back(std::move(p));
                lesson.LineTasks = std::move(tasks.Tasks);
                continue;
            }
            CombineModes(game, section);
        }
        if (!any && result_.Problems.empty())
            Say(0,
                "the lesson names no exercise: add a section such as \"spiel 1\" with its "
                "settings under it");
        if (nameLine_ == 0) Say(0, "the lesson has no name: write a line such as name Klasse 2b");
        Tasks::SortProblems(result_.Problems);
    }

    void CombineModes(int game, const Section& section) {
        std::array<std::string, kModes> why;
        bool setsAnything = false;
        for (int mode = 0; mode < kModes; ++mode) {
            Rules rules = Defaults(game, mode);
            bool opsGiven = false;
            for (int k = 0; k < kKeys; ++k) {
                const int slot = section.Lines[mode][k]    ? mode
                                 : section.Lines[kBoth][k] ? kBoth
                                                           : -1;
                if (slot < 0) continue;
                Take(static_cast<Key>(k), section.Values[slot], rules);
                rules.Given = true;
                opsGiven = opsGiven || k == kOperations;
            }
            // Factors not chosen: any number of the range.
            if ((game == 1 || game == 2) && !HasKey(section, mode, kFactors)) {
                rules.Chosen.reset();
                for (int n = rules.Low; n <= rules.High; ++n)
                    rules.Chosen.set(static_cast<size_t>(n));
            }
            setsAnything = setsAnything || rules.Given;
            if (rules.Given) why[mode] = Check(game, opsGiven, rules);
            result_.Parsed.Games[game - 1][mode] = rules;
        }
        if (!setsAnything) {
            if (section.Tried) return;
            Say(section.Line, GameName(game) + " sets nothing: give it a setting (" + KeysOf(game) +
                                  ") or leave the section out");
            return;
        }
        if (why[0] == why[1]) {
            if (!why[0].empty()) Say(section.Line, GameName(game) + ": " + why[0]);
            return;
        }
        for (int mode = 0; mode < kModes; ++mode)
            if (!why[mode].empty())
                Say(section.Line,
                    GameName(game) + " in " + std::string(kModeNames[mode]) + ": " + why[mode]);
    }

    static bool HasKey(const Section& section, int mode, Key key) {
        return section.Lines[mode][key] != 0 || section.Lines[kBoth][key] != 0;
    }

    // Empty when every operation left has a task; an operation the lesson
    // did not name is dropped when it has none.
    static std::string Check(int game, bool opsGiven, Rules& rules) {
        if (game == 8 && rules.Low == rules.High)
            return "with the one number " + std::to_string(rules.Low) +
                   " the grid cannot be shuffled: give at least two, e.g. numbers 1 to 9";
        if (game == 4) return NoFraction(rules);
        if (game != 1 && game != 2) return {};
        std::string why;
        uint8_t kept = 0;
        for (Operation op : {kPlus, kMinus, kTimes, kDivide}) {
            if (!(rules.Operations & op)) continue;
            const std::string none = NoEquation(game, op, rules);
            if (none.empty())
                kept |= op;
            else if (why.empty())
                why = none;
        }
        if (kept == 0 || opsGiven) return why;
        rules.Operations = kept;
        return {};
    }

    // Empty when a task of game 1 or 2 with op fits the rules. The smallest
    // task of an operation has the smallest of each of its three numbers, so
    // when it does not fit up to or the board, no task does.
    static std::string NoEquation(int game, Operation op, const Rules& rules) {
        const int low = rules.Low;
        int factor = -1, divisor = -1;
        for (int n = kLargest; n >= 0; --n) {
            if (!rules.Chosen.test(static_cast<size_t>(n))) continue;
            factor = n;
            if (n > 0) divisor = n;
        }
        if (op == kDivide && divisor < 0)
            return "a division needs a divisor other than 0: add one to the factors";
        struct Smallest {
            const char* Name;
            int A;
            char Sign;
            int B, C;
        };
        const Smallest task = op == kPlus    ? Smallest{"sum", low, '+', low, 2 * low}
                              : op == kTimes ? Smallest{"product", factor, '*', low, factor * low}
                              : op == kDivide
                                  ? Smallest{"division", divisor * low, '/', divisor, low}
                              : game == 1 ? Smallest{"subtraction", low, '-', low, 0}
                                          : Smallest{"subtraction", 2 * low, '-', low, low};
        const std::string text = std::to_string(task.A) + task.Sign + std::to_string(task.B) + "=" +
                                 std::to_string(task.C);
        const std::string smallest = std::string("the smallest ") + task.Name + ", " + text + ", ";
        if (std::max({task.A, task.B, task.C}) > rules.UpTo)
            return smallest + "is more than up to " + std::to_string(rules.UpTo) +
                   ": raise up to or take smaller numbers";
        if (game == 1 && text.size() > kEquationPlaces)
            return smallest + "takes " + std::to_string(text.size()) + " places; the board shows " +
                   std::to_string(kEquationPlaces) + ": take smaller numbers";
        return {};
    }

    // Empty when game 4 has a fraction to draw. Every operation then has a
    // task whose result can be typed in two places over two: one of two
    // fractions with the same denominator (at most 18/9, or 81/81 for "*").
    static std::string NoFraction(const Rules& rules) {
        for (int p = rules.Low; p <= rules.High; ++p)
            for (int q = 1; q <= 9; ++q)
                if (rules.Chosen.test(static_cast<size_t>(q)) && !(rules.Proper && p >= q))
                    return {};
        return "no fraction of these numerators and denominators is below 1: take "
               "numerators smaller than the denominators";
    }

    Result& result_;
    std::array<Section, kGames> sections_;
    int current_ = 0;  // the section being read: 1 to 8, 0 none yet, -1 a refused heading
    int nameLine_ = 0;
};

void PutRecord(std::vector<uint8_t>& out, const Rules& rules) {
    const size_t start = out.size();
    out.resize(start + kRecordBytes, 0);
    uint8_t* record = out.data() + start;
    record[0] = rules.Given ? 1 : 0;
    record[1] = rules.Operations;
    record[2] = static_cast<uint8_t>(rules.Low);
    record[3] = static_cast<uint8_t>(rules.High);
    record[4] = static_cast<uint8_t>(rules.UpTo);
    record[5] = static_cast<uint8_t>(rules.Steps);
    record[6] = rules.Proper ? 1 : 0;
    for (size_t n = 0; n <= kLargest; ++n)
        if (rules.Chosen.test(n)) record[8 + n / 8] |= static_cast<uint8_t>(1u << (n % 8));
}

}  // namespace

bool Lesson::NamesGame(int game) const {
    if (game == 7) return !LineTasks.empty();
    if (game < 1 || game > kGames) return false;
    return Games[game - 1][0].Given || Games[game - 1][1].Given;
}

bool Result::Refused() const {
    return Tasks::AnyRefusal(Problems);
}

Result Parse(std::span<const uint8_t> bytes) {
    Result result;
    if (const auto lines = Tasks::SplitLines(bytes, result.Problems)) Reader(result).Read(*lines);
    return result;
}

std::vector<uint8_t> EncodeRules(const Lesson& lesson) {
    std::vector<uint8_t> out = {'Z', 'L', 'S', '1'};
    for (const auto& modes : lesson.Games)
        for (const Rules& rules : modes) PutRecord(out, rules);
    return out;
}

std::vector<std::string> Report(const std::string& program, const std::string& file,
                                const Result& result, const std::string& consequence) {
    return Tasks::Report(program, file, result.Problems, consequence);
}

}  // namespace Lesson
