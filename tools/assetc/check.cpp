#include "check.h"

#include <algorithm>

#include "charset.h"
#include "error.h"
#include "languages.h"
#include "manifest.h"
#include "tasks/tasks.h"

namespace assetc {
namespace {

bool EndsWith(const std::string& name, const std::string& suffix) {
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const Glyph* Find(const std::vector<Glyph>& glyphs, char c) {
    const Glyph* found = nullptr;
    for (const Glyph& g : glyphs) {
        if (g.Code == static_cast<uint8_t>(c)) found = &g;  // a later record wins
    }
    return found;
}

int InkRows(const Image& image) {
    int last = -1;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            if (image.At(x, y) != 0) last = y;
        }
    }
    return last + 1;
}

void CheckText(const FontRequirements& font, const std::vector<Glyph>& glyphs,
               const DrawnText& text) {
    for (char c : text.Text) {
        if (c != ' ' && !Find(glyphs, c)) {
            Refuse(font.Font, std::string("no glyph for '") + c + "' in \"" + text.Text + "\" (" +
                                  text.Where + ")");
        }
    }
    int ink = StringWidth(glyphs, text.Text) - 2;
    if (text.MaxInkWidth > 0 && ink > text.MaxInkWidth) {
        Refuse(font.Font, "\"" + text.Text + "\" is " + std::to_string(ink) + " pixels wide, " +
                              text.Where + " has room for " + std::to_string(text.MaxInkWidth));
    }
}

void CheckFont(const FontRequirements& font, const std::vector<Glyph>& glyphs) {
    if (Find(glyphs, ' '))
        Refuse(font.Font, "the space must have no glyph (the layouts count on 9 pixels)");
    for (const DrawnText& text : font.Texts) CheckText(font, glyphs, text);
    for (const Glyph& g : glyphs) {
        if (g.Picture.Height > font.MaxGlyphHeight) {
            Refuse(font.Font, "glyph '" + ToUtf8(std::string(1, static_cast<char>(g.Code))) +
                                  "' is " + std::to_string(g.Picture.Height) + " rows, at most " +
                                  std::to_string(font.MaxGlyphHeight) + " fit");
        }
        if (g.Code >= '0' && g.Code <= '9' && InkRows(g.Picture) > font.MaxDigitHeight) {
            Refuse(font.Font, std::string("digit '") + static_cast<char>(g.Code) +
                                  "' is taller than " + std::to_string(font.MaxDigitHeight) +
                                  " rows");
        }
    }
    for (const auto& [c, width] : font.FixedWidths) {
        const Glyph* g = Find(glyphs, c);
        if (!g || g->Picture.Width != width) {
            Refuse(font.Font, std::string("'") + c + "' must be " + std::to_string(width) +
                                  " pixels wide for the fraction layout");
        }
    }
}

void CheckLines(const std::string& name, const Bytes& bytes) {
    for (const LinePair& pair : ReadLines(name, bytes)) {
        if (pair.Task.find('?') == std::string::npos)
            Refuse(name, "task \"" + pair.Task + "\" has no \"?\"");
        for (int i = 0; i < kLineTextLength; ++i) {
            char t = pair.Task[i], s = pair.Solution[i];
            bool filled = t == '?' && s >= '0' && s <= '9';
            if (t != s && !filled) {
                Refuse(name, "solution \"" + pair.Solution + "\" is not task \"" + pair.Task +
                                 "\" with digits for its \"?\"");
            }
        }
    }
}

// A teacher's task may hold any of these characters in any of its 16 places:
// each must have its glyph, and 16 of the widest must fit the board.
void CheckTeachersCharacters(const std::vector<Glyph>& glyphs) {
    int widest = 0;
    for (const char* c = Tasks::kCharacters; *c; ++c) {
        if (*c != ' ' && !Find(glyphs, *c))
            Refuse("FONT2.FNT", std::string("a task may hold '") + *c + "', which has no glyph");
        widest = std::max(widest, StringWidth(glyphs, std::string(1, *c)));
    }
    if (widest * static_cast<int>(Tasks::kPlaces) > 288)
        Refuse("FONT2.FNT", "16 of its widest task characters do not fit game 7's board");
}

// A language's font holds the German font's glyphs unchanged: German runs
// and the other languages draw the same digits and signs.
void CheckLanguageFont(const std::map<std::string, Bytes>& resources, const std::string& font) {
    auto german = resources.find(font), twin = resources.find(LanguageFontName(font));
    if (german == resources.end() || twin == resources.end()) return;
    std::vector<Glyph> twinGlyphs = DecodeFont(twin->first, twin->second);
    for (const Glyph& glyph : DecodeFont(font, german->second)) {
        const Glyph* same = Find(twinGlyphs, static_cast<char>(glyph.Code));
        if (!same || same->Picture.Width != glyph.Picture.Width ||
            same->Picture.Height != glyph.Picture.Height ||
            same->Picture.Pixels != glyph.Picture.Pixels)
            Refuse(twin->first, std::string("glyph '") + static_cast<char>(glyph.Code) +
                                    "' differs from " + font + "'s");
    }
}

// Every text of a language, drawn in its font's twin, fits where the German
// one stands: the message names the language, the text and the excess.
void CheckLanguage(const std::map<std::string, Bytes>& resources, const std::string& name,
                   const Bytes& bytes) {
    std::string code = name.substr(5, name.size() - 9);
    std::transform(code.begin(), code.end(), code.begin(),
                   [](char c) { return static_cast<char>(c - 'A' + 'a'); });
    std::map<std::string, std::string> texts = DecodeTexts(name, bytes);
    std::string tooWide;
    for (const SpokenText& spoken : SpokenTexts()) {
        auto font = resources.find(LanguageFontName(spoken.Font));
        if (font == resources.end()) Refuse(name, "no " + LanguageFontName(spoken.Font));
        std::vector<Glyph> glyphs = DecodeFont(font->first, font->second);
        auto found = texts.find(spoken.Text.Text);
        const std::string text = found == texts.end() ? spoken.Text.Text : found->second;
        const std::string shown = ToUtf8(text);
        for (char c : text) {
            if (c != ' ' && !Find(glyphs, c))
                Refuse(name, "no glyph in " + font->first + " for a letter of \"" + shown + "\"");
        }
        int ink = StringWidth(glyphs, text) - 2;
        if (ink > spoken.Text.MaxInkWidth) {
            tooWide += "\n  \"" + shown + "\" (for \"" + spoken.Text.Text + "\") is " +
                       std::to_string(ink - spoken.Text.MaxInkWidth) +
                       " pixels too wide: " + std::to_string(ink) + " in " + spoken.Font + ", " +
                       spoken.Text.Where + " has room for " +
                       std::to_string(spoken.Text.MaxInkWidth);
        }
    }
    if (!tooWide.empty()) Refuse("po/" + code + ".po", "texts that do not fit:" + tooWide);
}

}  // namespace

int StringWidth(const std::vector<Glyph>& glyphs, const std::string& text) {
    int width = 0;
    for (char c : text) {
        const Glyph* g = Find(glyphs, c);
        width += g ? g->Picture.Width + 2 : 9;
    }
    return width;
}

std::vector<LinePair> ReadLines(const std::string& name, const Bytes& bytes) {
    if (bytes.size() < 2 * static_cast<size_t>(kLinePairs) * kLineRecordBytes) {
        Refuse(name, "needs 18 records of 19 bytes");
    }
    auto text = [&](int record) {
        return std::string(bytes.begin() + record * kLineRecordBytes + 1,
                           bytes.begin() + record * kLineRecordBytes + 1 + kLineTextLength);
    };
    std::vector<LinePair> pairs;
    pairs.reserve(kLinePairs);
    for (int k = 0; k < kLinePairs; ++k) pairs.push_back({text(2 * k), text(2 * k + 1)});
    return pairs;
}

void CheckResource(const std::string& name, const Bytes& bytes) {
    if (EndsWith(name, ".PCX")) {
        DecodePcx(name, bytes);
    } else if (EndsWith(name, ".SPR")) {
        DecodeSprite(name, bytes);
    } else if (EndsWith(name, ".ANM")) {
        DecodeAnimation(name, bytes);
    } else if (EndsWith(name, ".FNT")) {
        std::vector<Glyph> glyphs = DecodeFont(name, bytes);
        for (const FontRequirements& font : FontsAndTexts()) {
            if (name == font.Font || name == LanguageFontName(font.Font)) CheckFont(font, glyphs);
        }
    } else if (name == "LINES.TXT") {
        CheckLines(name, bytes);
    } else if (name.starts_with("LANG_") && EndsWith(name, ".TXT")) {
        DecodeTexts(name, bytes);
    } else {
        Refuse(name, "not a kind of resource the program reads");
    }
}

void CheckTogether(const std::map<std::string, Bytes>& resources) {
    for (const FontRequirements& font : FontsAndTexts()) CheckLanguageFont(resources, font.Font);
    std::string failures;
    for (const auto& [name, bytes] : resources) {
        if (!name.starts_with("LANG_")) continue;
        try {
            CheckLanguage(resources, name, bytes);
        } catch (const AssetError& error) {
            failures += std::string(failures.empty() ? "" : "\nassetc: ") + error.what();
        }
    }
    if (!failures.empty()) throw AssetError(failures);
    auto lines = resources.find("LINES.TXT");
    auto font = resources.find("FONT2.FNT");
    if (lines == resources.end() || font == resources.end()) return;
    std::vector<Glyph> glyphs = DecodeFont(font->first, font->second);
    FontRequirements taskFont{"FONT2.FNT", {}, 99, 99, {}};
    for (const LinePair& pair : ReadLines(lines->first, lines->second)) {
        taskFont.Texts.push_back({pair.Task, "game 7 task line centred at x = 144", 288});
        taskFont.Texts.push_back({pair.Solution, "game 7 solution line", 288});
    }
    for (const DrawnText& text : taskFont.Texts) CheckText(taskFont, glyphs, text);
    CheckTeachersCharacters(glyphs);
}

}  // namespace assetc
