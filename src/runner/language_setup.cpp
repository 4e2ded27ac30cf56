/*
 * Settles line.Language once the command line is parsed, since it needs both DataDir and Given.
 * The archive's directory says which languages there are; --lang must name one of them, while the
 * desktop's locale may fall back to German. A headless run without --lang does not look at the
 * environment, so its language does not depend on the computer it runs on.
 */
#include "runner/language_setup.h"

#include <algorithm>
#include <cstdlib>

#include "runner/language.h"
#include "runner/tasks_setup.h"
#include "zar/format.h"

namespace Runner {
namespace {

// German and every language the archive has texts for (LANG_XX.TXT).
std::vector<std::string> ArchiveLanguages(const std::string& dataDir) {
    std::vector<std::string> languages = {"de"};
    std::vector<uint8_t> archive;
    std::string reason;
    // An archive that cannot be read leaves German as the only language; the reason is not
    // reported here.
    if (!ReadArchive(dataDir + "/ZOTTEL.ZAR", archive, reason)) return languages;
    try {
        for (const Zar::Entry& entry : Zar::ReadDirectory(archive)) {
            const std::string& name = entry.Name;
            // "LANG_FR.TXT" has 11 characters, with the code at 5 and 6; LanguageOfLocale makes
            // the "FR" a lower-case "fr", the form the choices are compared in.
            if (name.size() == 11 && name.starts_with("LANG_") && name.ends_with(".TXT"))
                languages.push_back(LanguageOfLocale(name.substr(5, 2)));
        }
    } catch (const Zar::ZarError&) {
        // The program reports a damaged archive itself.
    }
    return languages;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // getenv gives null for a variable that is not set, and a string must not be built from null.
    return value ? value : "";
}

}  // namespace

bool UseLanguage(CommandLine& line) {
    const std::vector<std::string> known = ArchiveLanguages(line.DataDir);
    if (line.Given.contains("--lang")) {
        // A full locale name works too: "fr_CA" is taken as "fr".
        const std::string language = LanguageOfLocale(line.Language);
        if (std::find(known.begin(), known.end(), language) == known.end()) {
            std::string spoken;
            for (const std::string& code : known) spoken += (spoken.empty() ? "" : ", ") + code;
            Complain("--lang \"" + line.Language.substr(0, 40) + "\": the game speaks " + spoken);
            return false;
        }
        line.Language = language;
    } else if (!line.Headless) {
        // The browser's page hands navigator.languages over as LANGUAGE.
        line.Language = ChooseLanguage({Environment("LANGUAGE"), Environment("LC_ALL"),
                                        Environment("LC_MESSAGES"), Environment("LANG")},
                                       known);
    }
    // Empty is the one form of German from here on, whether it was asked for or fallen back to.
    if (line.Language == "de") line.Language.clear();
    return true;
}

}  // namespace Runner
