// The texts in the child's language. German is the program's own: a run in
// German reads nothing and draws every text as the program spells it. In
// another language LoadTexts reads "LANG_XX.TXT" (pairs of length-prefixed
// strings, German then translation, after a 12-byte header), and the fonts
// come from their twins ("FONT1.FNT" from "FONT1L.FNT"), which hold the same
// glyphs and the other languages' letters besides.
#pragma once

#include <string>
#include <string_view>

// Reads the language's texts, once, after OpenArchive; nothing in German.
// A resource that is cut short keeps what came before the cut.
void LoadTexts();
// The text in the run's language: the translation of a German text, or the
// text itself when there is none. Valid for the whole run.
std::string_view Translate(std::string_view text);
// The resource a font is loaded from in the run's language.
std::string FontResourceName(std::string_view name);
// Back to German (tests).
void ResetTexts();
