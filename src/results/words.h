// The results' own words in each language the game speaks: the page's lines
// and headings, the exercises' descriptions, and the words of the table's
// values. "{n}", "{s}", "{date}" ... are filled in. The game's words (the
// menu's names, the rating words) are not here: they come as the game
// showed them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Results {

// A count's forms: one, few (2-4, 22-24 ... where a language has it, else
// empty) and many; and whether 0 takes the form of one (French: "0 juste").
struct Plural {
    std::string_view One, Few, Many;
    bool ZeroIsOne = false;
};

struct Words {
    std::string_view Code;  // <html lang>
    std::string_view PageTitle, Footer;
    std::string_view OnDayFromTo, OnDayFrom, Played, PlayedSoFar;  // {date} {from} {to} {time}
    std::string_view Date;                                         // {d} {m} {y}
    std::string_view LessThanAMinute;
    Plural Minutes;
    std::string_view Lesson;  // before the lesson's name
    std::string_view Right, Wrong, TimedOut;
    Plural RightCount, WrongCount, LateCount;
    Plural Tasks;               // with what comes before the counts: "{n} Aufgaben:"
    std::string_view MeanTime;  // {s}: seconds
    char Decimal;
    std::string_view Rating, NotEnded, NotRight, AllTasks;
    std::string_view NumberHead, TaskHead, TypedHead, TimeHead;
    std::string_view NothingPlayed;
    std::array<std::string_view, 9> Descriptions;  // of spiel 1 to 8, from [1]
    std::string_view Board;                        // spiel 8: {n} exchanges (10 or more)
    Plural Swaps;                                  // the child's exchanges
    std::string_view SolvedWith;                   // {what}: the exchanges
    std::string_view NothingTyped, TypedAs;        // {what}
};

// The words of a language ("fr"); English for one the results have no
// words for, German for "de" and "".
const Words& WordsOf(std::string_view language);

// The pattern with each {key} of `fill` replaced by its value.
std::string Fill(std::string_view pattern,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> fill);
// The count in its form, {n} filled in.
std::string Count(const Plural& plural, int n);

}  // namespace Results
