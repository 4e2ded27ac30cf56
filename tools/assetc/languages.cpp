#include "languages.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "charset.h"
#include "error.h"

namespace assetc {
namespace {

constexpr char kTextsHeader[] = "ZOTTEL-TXT\x1A";  // and a zero: 12 bytes
constexpr size_t kHeaderBytes = 12;
constexpr uint32_t kMoMagic = 0x950412DE;

Bytes ReadAll(const std::string& path, const std::string& what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Refuse(what, "cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The language codes of po/LINGUAS: one a line, '#' starts a comment.
std::vector<std::string> ListedLanguages() {
    const std::string path = ZOTTEL_PO_DIR "/LINGUAS";
    const Bytes bytes = ReadAll(path, "po/LINGUAS");
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> codes;
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        for (std::string code; words >> code;) {
            bool plain = code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) {
                             return c >= 'a' && c <= 'z';
                         });
            if (!plain || code == "de")
                Refuse("po/LINGUAS", "\"" + code + "\" is not a language code besides de");
            if (std::find(codes.begin(), codes.end(), code) != codes.end())
                Refuse("po/LINGUAS", code + " is listed twice");
            codes.push_back(code);
        }
    }
    return codes;
}

// The messages of a compiled catalogue (GNU .mo, little-endian as msgfmt
// writes it here), header entry left out.
std::map<std::string, std::string> ReadCatalogue(const std::string& path, const std::string& code) {
    const Bytes mo = ReadAll(path, code + ".po");
    auto word = [&](size_t at) -> uint32_t {
        if (at + 4 > mo.size()) Refuse(path, "cut short");
        return mo[at] | mo[at + 1] << 8 | mo[at + 2] << 16 | uint32_t{mo[at + 3]} << 24;
    };
    auto text = [&](size_t table, uint32_t i) {
        uint32_t length = word(table + 8 * i), offset = word(table + 8 * i + 4);
        if (uint64_t{offset} + length > mo.size()) Refuse(path, "a string beyond the end");
        return std::string(mo.begin() + offset, mo.begin() + offset + length);
    };
    if (word(0) != kMoMagic) Refuse(path, "not a compiled catalogue");
    const uint32_t count = word(8), originals = word(12), translations = word(16);
    std::map<std::string, std::string> messages;
    for (uint32_t i = 0; i < count; ++i) {
        std::string original = text(originals, i);
        if (!original.empty()) messages[original] = text(translations, i);
    }
    return messages;
}

size_t LeadingSpaces(const std::string& text) {
    return std::min(text.find_first_not_of(' '), text.size());
}

}  // namespace

Translation ReadTranslation(const std::string& code, const std::string& moPath) {
    const std::string where = "po/" + code + ".po";
    std::map<std::string, std::string> messages = ReadCatalogue(moPath, code);
    Translation translation{code, {}, {}};
    for (const SpokenText& spoken : SpokenTexts()) {
        const std::string& german = spoken.Text.Text;
        auto found = messages.find(german);
        if (found == messages.end()) {
            translation.Missing.push_back(german);
            continue;
        }
        std::string codes = ToGameCodes(found->second, where);
        // The pictures put a sign in the room the leading spaces leave.
        if (LeadingSpaces(codes) != LeadingSpaces(german) || codes.size() > 255 ||
            codes.find_first_not_of(' ') == std::string::npos) {
            Refuse(where, "\"" + found->second + "\" must keep the " +
                              std::to_string(LeadingSpaces(german)) + " leading spaces of \"" +
                              german + "\" and have a word (255 bytes at most)");
        }
        translation.Texts[german] = codes;
        messages.erase(found);
    }
    if (!messages.empty())
        Refuse(where, "\"" + messages.begin()->first + "\" is no text of the game (po/zottel.pot)");
    return translation;
}

const std::vector<Translation>& Translations() {
    static const std::vector<Translation> translations = [] {
        std::vector<Translation> loaded;
        for (const std::string& code : ListedLanguages())
            loaded.push_back(ReadTranslation(code, ZOTTEL_MO_DIR "/" + code + ".mo"));
        return loaded;
    }();
    return translations;
}

std::vector<SpokenText> SpokenTexts() {
    std::vector<SpokenText> spoken;
    for (const FontRequirements& font : FontsAndTexts()) {
        for (const DrawnText& text : font.Texts)
            if (text.Spoken) spoken.push_back({font.Font, text});
    }
    return spoken;
}

std::string TextResourceName(const std::string& code) {
    std::string upper = code;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(c - 'a' + 'A'); });
    return "LANG_" + upper + ".TXT";
}

Bytes EncodeTexts(const Translation& translation) {
    Bytes bytes(kTextsHeader, kTextsHeader + kHeaderBytes);
    auto put = [&](const std::string& text) {
        bytes.push_back(static_cast<uint8_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    };
    for (const auto& [german, translated] : translation.Texts) {
        put(german);
        put(translated);
    }
    return bytes;
}

std::map<std::string, std::string> DecodeTexts(const std::string& name, const Bytes& bytes) {
    if (bytes.size() < kHeaderBytes ||
        !std::equal(bytes.begin(), bytes.begin() + kHeaderBytes, kTextsHeader))
        Refuse(name, "no text resource header");
    std::map<std::string, std::string> texts;
    size_t at = kHeaderBytes;
    auto take = [&] {
        if (at >= bytes.size() || at + 1 + bytes[at] > bytes.size()) Refuse(name, "cut short");
        const auto first = bytes.begin() + static_cast<ptrdiff_t>(at) + 1;
        std::string text(first, first + bytes[at]);
        at += 1 + text.size();
        return text;
    };
    while (at < bytes.size()) {
        std::string german = take();
        texts[german] = take();
    }
    return texts;
}

std::string LanguageFontName(const std::string& font) {
    return font.substr(0, font.find('.')) + "L" + font.substr(font.find('.'));
}

std::vector<GlyphRecipe> LanguageGlyphs(const std::string& font,
                                        const std::vector<GlyphRecipe>& recipes) {
    std::set<uint8_t> have;
    for (const GlyphRecipe& recipe : recipes) have.insert(static_cast<uint8_t>(recipe.Code));
    std::set<uint8_t> needed;
    for (const Translation& translation : Translations()) {
        for (const SpokenText& spoken : SpokenTexts()) {
            auto found = translation.Texts.find(spoken.Text.Text);
            if (spoken.Font != font || found == translation.Texts.end()) continue;
            for (char c : found->second)
                if (c != ' ' && !have.count(static_cast<uint8_t>(c)))
                    needed.insert(static_cast<uint8_t>(c));
        }
    }
    std::vector<GlyphRecipe> extra;
    extra.reserve(needed.size());
    for (uint8_t code : needed) {
        extra.push_back(
            {.Code = static_cast<char>(code), .Source = CharacterOf(code), .KeepUnderTop = true});
    }
    return extra;
}

std::string PotFile() {
    std::string pot =
        "# The words Zottel's child reads, made by `assetc pot` from\n"
        "# tools/assetc/manifest.cpp (docs/translating.md). Each comment says\n"
        "# where the text stands and how many pixels its letters may take.\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Project-Id-Version: zottel\\n\"\n"
        "\"MIME-Version: 1.0\\n\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\"Content-Transfer-Encoding: 8bit\\n\"\n";
    for (const SpokenText& spoken : SpokenTexts()) {
        const DrawnText& text = spoken.Text;
        pot += "\n#. " + std::string(text.Where) + ", " + std::to_string(text.MaxInkWidth) +
               " px in " + spoken.Font.substr(0, spoken.Font.find('.')) + "\n";
        if (size_t spaces = LeadingSpaces(text.Text))
            pot += "#. keep the " + std::to_string(spaces) +
                   " leading space(s): the picture's sign stands there\n";
        pot += "msgid \"" + text.Text + "\"\nmsgstr \"\"\n";
    }
    return pot;
}

}  // namespace assetc
