/*
 * Reduces locale names to bare language codes and picks the first one the game has texts for, with
 * German as the last resort.
 */
#include "runner/language.h"

#include <algorithm>

namespace Runner {
namespace {

bool IsKnown(const std::string& language, const std::vector<std::string>& known) {
    return !language.empty() && std::find(known.begin(), known.end(), language) != known.end();
}

}  // namespace

std::string LanguageOfLocale(std::string_view locale) {
    // The encoding or modifier goes first, then the country: "pt_BR.UTF-8" becomes "pt_BR", then
    // "pt". Where no such mark is found, substr keeps the whole name.
    locale = locale.substr(0, locale.find_first_of(".@"));
    locale = locale.substr(0, locale.find_first_of("_-"));
    // Language codes have two or three letters; this also turns away "C" and "POSIX".
    if (locale.size() < 2 || locale.size() > 3) return "";
    std::string language;
    for (char c : locale) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return "";
        language += c;
    }
    return language;
}

std::string ChooseLanguage(const LocaleVariables& variables,
                           const std::vector<std::string>& known) {
    // A variable set to an empty text counts as not set.
    const std::string& locale = !variables.All.empty()        ? variables.All
                                : !variables.Messages.empty() ? variables.Messages
                                                              : variables.Lang;
    // Must come before LANGUAGE is looked at, since this locale overrides the list.
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "de";
    std::vector<std::string_view> candidates;
    std::string_view list = variables.Language;
    while (!list.empty()) {
        const size_t colon = list.find(':');
        candidates.push_back(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    // The locale comes after the list: with LANGUAGE "en_GB:fr", LANG "de_DE" and texts for de and
    // fr, en is passed over and fr is chosen.
    candidates.push_back(locale);
    for (std::string_view candidate : candidates) {
        std::string language = LanguageOfLocale(candidate);
        if (IsKnown(language, known)) return language;
    }
    return "de";
}

}  // namespace Runner
