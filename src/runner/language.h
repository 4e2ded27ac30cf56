// Which language a run speaks, from what the computer or the browser says
// (the locale variables) and the languages the archive has texts for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Runner {

// The language of one locale name: "de_AT.UTF-8", "pt_BR", "fr-FR" (as
// browsers write it) or "nl_BE@euro" give de, pt, fr, nl; "C", "POSIX" and
// names without a language give "".
std::string LanguageOfLocale(std::string_view locale);

// The locale variables as the C library reads them for messages.
struct LocaleVariables {
    std::string Language;  // LANGUAGE: a list, "en_GB:fr"
    std::string All;       // LC_ALL
    std::string Messages;  // LC_MESSAGES
    std::string Lang;      // LANG
};

// The first language of the variables that is one of `known`, else "de".
// The locale is the first of LC_ALL, LC_MESSAGES and LANG that is set; the
// list in LANGUAGE comes before it, except under the "C" locale, which
// (as for gettext) means the program's own texts.
std::string ChooseLanguage(const LocaleVariables& variables, const std::vector<std::string>& known);

}  // namespace Runner
