// The languages besides German: their translations of the words the child
// reads (po/*.po, compiled by msgfmt into <build>/po/*.mo), the text
// resource each becomes, and the extra glyphs their letters need.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "formats.h"
#include "glyphs.h"
#include "manifest.h"

namespace assetc {

struct Translation {
    std::string Code;                          // "fr", as in po/LINGUAS
    std::map<std::string, std::string> Texts;  // German text -> game codes
    std::vector<std::string> Missing;          // German texts left German
};

// One language from its compiled PO file.
Translation ReadTranslation(const std::string& code, const std::string& moPath);

// Every language of po/LINGUAS, in its order, read once. Throws AssetError
// for a list or a compiled file that cannot be used, or a translation that
// cannot be drawn (a character without a game code, other leading spaces).
const std::vector<Translation>& Translations();

// The words the child reads, with the font each is drawn in.
struct SpokenText {
    std::string Font;
    DrawnText Text;
};
std::vector<SpokenText> SpokenTexts();

// "LANG_FR.TXT": a 12-byte header, then pairs of length-prefixed strings
// (German, translation) up to the end; the game looks the German up.
std::string TextResourceName(const std::string& code);
Bytes EncodeTexts(const Translation& translation);
std::map<std::string, std::string> DecodeTexts(const std::string& name, const Bytes& bytes);

// "FONT1L.FNT": the font the other languages load in place of FONT1.FNT,
// its glyphs and those their texts need besides.
std::string LanguageFontName(const std::string& font);
// Recipes for the characters that texts in this font need in any language
// and that the given recipes lack, each kept under the font's top row.
std::vector<GlyphRecipe> LanguageGlyphs(const std::string& font,
                                        const std::vector<GlyphRecipe>& recipes);

// The gettext template of every spoken text, with where it stands.
std::string PotFile();

}  // namespace assetc
