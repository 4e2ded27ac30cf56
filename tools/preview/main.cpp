// zottel-preview RESDIR OUTDIR [LANG]: composes every screen and scene from the
// compiled resources the way the program draws them (picture, figures at
// their first and last places, sample texts, the clock of timed mode) and
// writes each twice, doubled in size: NAME.png as the child sees it and
// NAME-bands.png with the places the program relies on outlined (hit boxes,
// the bands it presents while figures move, the rectangles of its texts).
// With LANG ("fr") the texts are that language's, drawn in the fonts it
// loads, and the rating screens come once for every rating word.
#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "check.h"
#include "error.h"
#include "formats.h"
#include "languages.h"
#include "program.h"

namespace fs = std::filesystem;
using namespace assetc;

namespace {

constexpr int kScale = 2;

struct Rect {
    int X0, Y0, X1, Y1;  // inclusive corners, as the program presents them
    Rgb Colour;
    std::string Label;
};

const Rgb kHit = {255, 0, 200};
const Rgb kBand = {0, 230, 255};
const Rgb kText = {255, 240, 0};

// The language of the texts: German when Code is empty.
struct {
    std::string Code;
    std::map<std::string, std::string> Texts;
} spoken;

std::string Spoken(const std::string& text) {
    auto found = spoken.Texts.find(text);
    return found == spoken.Texts.end() ? text : found->second;
}

class Resources {
public:
    explicit Resources(const fs::path& folder) {
        for (const auto& item : fs::directory_iterator(folder)) {
            std::ifstream in(item.path(), std::ios::binary);
            files_[item.path().filename().string()] = Bytes{std::istreambuf_iterator<char>(in), {}};
        }
    }
    const Bytes* Find(const std::string& name) {
        auto found = files_.find(name);
        if (found != files_.end()) return &found->second;
        if (missing_.insert(name).second)
            std::cerr << "zottel-preview: " << name << " is not made yet\n";
        return nullptr;
    }

private:
    std::map<std::string, Bytes> files_;
    std::set<std::string> missing_;
};

struct LoadedFont {
    std::vector<Glyph> Glyphs;
    int Height = 0;
};

class Shot {
public:
    Shot(Resources& resources, std::string name)
        : resources_(resources), name_(std::move(name)), screen_(320, 200) {}

    void Background(const std::string& picture) {
        if (const Bytes* bytes = resources_.Find(picture)) {
            Picture decoded = DecodePcx(picture, *bytes);
            screen_ = decoded.Pixels;
            palette_ = decoded.Palette;
        }
    }
    void Sprite(const std::string& name, int x, int y) {
        if (const Bytes* bytes = resources_.Find(name)) {
            assetc::Sprite sprite = DecodeSprite(name, *bytes);
            Blit(sprite.Pixels, x, y, sprite.Mode == kModeOpaque);
        }
    }
    // The frame the program shows after the given commands, drawn at (x, y).
    void Animation(const std::string& name, int x, int y, const std::vector<int16_t>& commands) {
        if (const Bytes* bytes = resources_.Find(name)) {
            AnimationData animation = DecodeAnimation(name, *bytes);
            std::vector<int> frames = PlayProgram(animation.Program, commands);
            if (frames.empty() || frames.back() < 1 ||
                frames.back() > static_cast<int>(animation.Frames.size()))
                return;
            const Frame& frame = animation.Frames[frames.back() - 1];
            Blit(frame.Picture, x + frame.OffsetX, y + frame.OffsetY,
                 animation.Mode == kModeOpaque);
        }
    }
    void Clock() { Animation("CLOCK.ANM", 270, 10, {kCmdRestart, kCmdStep, kCmdStep, kCmdStep}); }
    // DrawString: each glyph's top on row y, advancing by its width + 2, or 9.
    void Text(const std::string& font, int x, int y, const std::string& german,
              bool opaque = false) {
        const LoadedFont* loaded = Font(font);
        if (!loaded) return;
        for (char c : Spoken(german)) {
            const Glyph* glyph = nullptr;
            for (const Glyph& g : loaded->Glyphs) {
                if (g.Code == static_cast<uint8_t>(c)) glyph = &g;
            }
            if (!glyph) {
                x += 9;
                continue;
            }
            Blit(glyph->Picture, x, y, opaque);
            x += glyph->Picture.Width + 2;
        }
    }
    int Width(const std::string& font, const std::string& german) {
        const LoadedFont* loaded = Font(font);
        const std::string text = Spoken(german);
        return loaded ? StringWidth(loaded->Glyphs, text) : 9 * static_cast<int>(text.size());
    }
    int Height(const std::string& font) {
        const LoadedFont* loaded = Font(font);
        return loaded ? loaded->Height : 10;
    }
    // DrawStringCentered, with its unsigned halving.
    void Centered(const std::string& font, int x, int y, const std::string& text) {
        int w = Width(font, text), h = Height(font);
        Text(font, x - w / 2, y - h / 2, text);
        Mark(x - w / 2, y - h / 2, x - w / 2 + w - 1, y - h / 2 + h - 1, kText);
    }
    void Mark(int x0, int y0, int x1, int y1, Rgb colour, std::string label = "") {
        marks_.push_back({x0, y0, x1, y1, colour, std::move(label)});
    }
    void Write(const fs::path& folder) const {
        WritePng(folder / (name_ + ".png"), false);
        WritePng(folder / (name_ + "-bands.png"), true);
    }

private:
    const LoadedFont* Font(const std::string& german) {
        const std::string name = spoken.Code.empty() ? german : LanguageFontName(german);
        auto found = fonts_.find(name);
        if (found != fonts_.end()) return &found->second;
        const Bytes* bytes = resources_.Find(name);
        if (!bytes) return nullptr;
        LoadedFont font{DecodeFont(name, *bytes), 0};
        if (!font.Glyphs.empty()) font.Height = font.Glyphs.front().Picture.Height;
        return &fonts_.emplace(name, std::move(font)).first->second;
    }
    void Blit(const Image& image, int x, int y, bool opaque) {
        for (int j = 0; j < image.Height; ++j) {
            for (int i = 0; i < image.Width; ++i) {
                int sx = x + i, sy = y + j;
                if (sx < 0 || sy < 0 || sx >= 320 || sy >= 200) continue;
                Index c = image.At(i, j);
                if (c != 0 || opaque) screen_.At(sx, sy) = c;
            }
        }
    }
    void WritePng(const fs::path& path, bool withMarks) const {
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320 * kScale, 200 * kScale);
        cairo_t* cr = cairo_create(surface);
        uint8_t* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < 200 * kScale; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < 320 * kScale; ++x) {
                Rgb c = palette_.empty() ? Rgb{} : palette_[screen_.At(x / kScale, y / kScale)];
                row[x] = static_cast<uint32_t>(c.R) << 16 | static_cast<uint32_t>(c.G) << 8 | c.B;
            }
        }
        cairo_surface_mark_dirty(surface);
        if (withMarks) {
            cairo_set_line_width(cr, 1);
            cairo_set_font_size(cr, 9);
            for (const Rect& r : marks_) {
                cairo_set_source_rgb(cr, r.Colour.R / 255.0, r.Colour.G / 255.0,
                                     r.Colour.B / 255.0);
                cairo_rectangle(cr, r.X0 * kScale + 0.5, r.Y0 * kScale + 0.5,
                                (r.X1 - r.X0 + 1) * kScale - 1, (r.Y1 - r.Y0 + 1) * kScale - 1);
                cairo_stroke(cr);
                if (!r.Label.empty()) {
                    cairo_move_to(cr, r.X0 * kScale + 2, r.Y0 * kScale + 10);
                    cairo_show_text(cr, r.Label.c_str());
                }
            }
        }
        cairo_surface_write_to_png(surface, path.c_str());
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }

    Resources& resources_;
    std::string name_;
    Image screen_;
    std::vector<Rgb> palette_;
    std::map<std::string, LoadedFont> fonts_;
    std::vector<Rect> marks_;
};

std::vector<int16_t> Steps(int count, int16_t first = kCmdRestart) {
    std::vector<int16_t> commands{first};
    for (int k = 0; k < count; ++k) commands.push_back(kCmdStep);
    return commands;
}

void Logo(Resources& r, const fs::path& out) {
    Shot shot(r, "logo");
    shot.Background("LOGO.PCX");
    shot.Write(out);
}

void Title(Resources& r, const fs::path& out) {
    Shot shot(r, "title");
    shot.Background("TITLE.PCX");
    struct Item {
        int X, Y, W;
        const char* Text;
    };
    const Item items[] = {
        {30, 142, 108, "  musik an"}, {118, 173, 108, " effekte aus"}, {48, 178, 48, "start"}};
    for (const Item& item : items) {
        shot.Text("FONT3.FNT", item.X, item.Y, item.Text);
        // Hits are strict on all four sides.
        shot.Mark(item.X + 1, item.Y + 1, item.X + item.W - 1, item.Y + 11, kHit);
    }
    shot.Text("FONT1.FNT", 40, 50, "KAROS");
    shot.Text("FONT1.FNT", 25, 90, "ZOTTEL");
    shot.Mark(40, 50, 40 + shot.Width("FONT1.FNT", "KAROS") - 1, 50 + shot.Height("FONT1.FNT") - 1,
              kText);
    shot.Mark(25, 90, 25 + shot.Width("FONT1.FNT", "ZOTTEL") - 1, 90 + shot.Height("FONT1.FNT") - 1,
              kText);
    shot.Write(out);
}

void Menu(Resources& r, const fs::path& out, bool toggled) {
    Shot shot(r, toggled ? "menu-expert-timed" : "menu");
    shot.Background("MENU.PCX");
    const int items[8][2] = {{62, 58},   {142, 58},  {220, 58}, {62, 116},
                             {142, 116}, {220, 116}, {62, 175}, {142, 175}};
    for (int i = 0; i < 8; ++i) {
        auto [x, y] = items[i];
        shot.Text("FONT3.FNT", x, y, "spiel " + std::to_string(i + 1));
        shot.Mark(x, y - 39, x + 54, y + 9, kHit);
    }
    shot.Text("FONT3.FNT", 220, 142, toggled ? "experte" : "normal");
    shot.Text("FONT3.FNT", 220, 165, toggled ? "zeit ein" : "zeit aus");
    shot.Mark(220, 142, 274, 151, kHit);
    shot.Mark(220, 165, 274, 174, kHit);
    shot.Mark(1, 1, 34, 12, kHit);
    shot.Write(out);
}

// Game 1: the top text centred on x = 174 at y = 56, the marks from (68, 124),
// the figure at y = 104 walking along them.
void Game1(Resources& r, const fs::path& out, bool end, const std::string& word = "MITTEL",
           const std::string& name = "game1-end") {
    Shot shot(r, end ? name : "game1-start");
    shot.Background("BCKGRND1.PCX");
    std::string top = end ? word : "8+?=16";
    std::string marks = end ? "rrfrrrfrrr" : "rfr";
    const char* font = "FONT1.FNT";
    for (const std::string& sample :
         {std::string("8+8=16"), std::string("64/8=8"), std::string("MITTEL")}) {
        int w = shot.Width(font, sample);
        shot.Mark(174 - w / 2, 56, 174 - w / 2 + w - 1, 56 + shot.Height(font) - 1, kText);
    }
    int w = shot.Width(font, top);
    shot.Text(font, 174 - w / 2, 56, top, true);
    shot.Text(font, 68, 124, marks, true);
    int ten = shot.Width(font, "rrrrrrrrrr");
    shot.Mark(68, 124, 68 + ten - 1, 124 + shot.Height(font) - 1, kText);
    int x = end ? 300 : shot.Width(font, marks) + 60;
    shot.Animation("ZOTTEL.ANM", end ? 8 : x, 104, Steps(end ? 0 : 3));
    if (!end) shot.Clock();
    shot.Mark(0, 120, 319, 180, kBand, "walk");
    shot.Mark(0, 100, 319, 180, kBand);
    shot.Mark(270, 10, 319, 100, kBand, "clock");
    shot.Write(out);
}

// Games 2 and 7: the pushing figure at y = 120, the stone 52 right and 14 up.
void Pushing(Resources& r, const fs::path& out, const std::string& name, bool lines, bool end) {
    Shot shot(r, name);
    shot.Background("BCKGRND4.PCX");
    const char* font = "FONT2.FNT";
    if (lines) {
        std::string task = "12 + ? = 15     ";
        if (const Bytes* bytes = r.Find("LINES.TXT"))
            task = ReadLines("LINES.TXT", *bytes).front().Task;
        shot.Centered(font, 144, 90, task);
        shot.Centered(font, 144, 90, "1234567890123456");
    } else {
        shot.Centered(font, 144, 60, "16 8 8");
        shot.Centered(font, 144, 90,
                      "?"
                      "?-?=?");
    }
    int x = end ? 204 : 12;
    shot.Animation("PUSHZOTT.ANM", x, 120, Steps(2));
    shot.Animation("STONE.ANM", x + 52, 106, Steps(2));
    if (end) shot.Animation("STONE.ANM", 256, 150, {kCmdRestart});
    shot.Clock();
    shot.Mark(0, 106, 319, 199, kBand, "walk");
    shot.Mark(270, 10, 319, 100, kBand, "clock");
    shot.Write(out);
}

// Games 3 and 8: the sum grid of boxes, the climbing figure at x = 4.
void Grid(Resources& r, const fs::path& out, const std::string& name, bool expert, bool end,
          const std::string& endWord = "Super") {
    Shot shot(r, name);
    shot.Background("BCKGRND2.PCX");
    const char* font = "FONT2.FNT";
    int columns = expert ? 4 : 3, rows = 3;
    if (end) {
        const std::string& word = endWord;
        shot.Text(font, 160 - shot.Width(font, word) / 2, 80, word);
        shot.Sprite("FALLZOTT.SPR", 4, 141);
        shot.Animation("BELLS.ANM", 4, 121, Steps(2));
    } else {
        for (int c = 0; c <= columns; ++c) {
            for (int row = 0; row <= rows; ++row) {
                int dx = c == columns ? 6 : 0, dy = row == rows ? 6 : 0;
                if (dx && dy) continue;
                shot.Sprite("BOX.SPR", 58 + 40 * c + dx, 16 + 35 * row + dy);
                std::string text = (c + row) % 4 == 1 ? "?"
                                                      : std::to_string(c == columns || row == rows
                                                                           ? 17 + c
                                                                           : 1 + (c * 3 + row) % 8);
                shot.Text(font, 77 + 40 * c + dx - shot.Width(font, text) / 2, 26 + 35 * row + dy,
                          text);
            }
        }
        shot.Sprite("BORDER.SPR", 65 + 40, 22 + 35);
        shot.Animation("ZOTTEL2.ANM", 4, expert ? 15 : 80, Steps(3));
    }
    shot.Mark(4, 15, 55, 180, kBand, "climb");
    shot.Mark(59, 17, 57 + 40 * columns, 15 + 35 * rows, kHit);
    shot.Write(out);
}

// Game 4: fractions at y = 60, 70 and 80, the nut pile at (10, 140), the
// figure walking at y = 140.
void Fractions(Resources& r, const fs::path& out, bool end, const std::string& endWord = "Geht so",
               const std::string& name = "game4-end") {
    Shot shot(r, end ? name : "game4-task");
    shot.Background("BCKGRND3.PCX");
    const char* font = "FONT2.FNT";
    shot.Text(font, 90, 60, "3");
    shot.Text(font, 119, 60, "1");
    shot.Text(font, 150, 60, end ? "5 " : "1?");
    shot.Text(font, 210, 60, "11");
    shot.Text(font, 88, 70, "_+_=/  =/");
    shot.Text(font, 90, 80, "4");
    shot.Text(font, 119, 80, "2");
    shot.Text(font, 150, 80, end ? "4 " : "??");
    shot.Text(font, 210, 80, "8");
    shot.Mark(88, 60, 88 + shot.Width(font, "_+_=/  =/") - 1, 80 + shot.Height(font) - 1, kText);
    shot.Animation("NUTS.ANM", 10, 140, {static_cast<int16_t>(kCmdSelect + (end ? 6 : 3))});
    if (end) {
        const std::string& word = endWord;
        shot.Text(font, 170 - shot.Width(font, word) / 2, 120, word);
        shot.Mark(0, 120, 319, 140, kBand, "word");
        shot.Animation("ZOTTEL3.ANM", 100, 140, Steps(1));
    } else {
        shot.Sprite("KOZOTT.SPR", 200, 148);
        shot.Animation("BELLS.ANM", 240, 120, Steps(2));
        shot.Animation("NUTS.ANM", 248, 113, {kCmdRestart});
        shot.Animation("NUTS.ANM", 112, 40, {kCmdRestart});
        shot.Clock();
    }
    shot.Mark(0, 120, 319, 199, kBand, "walk");
    shot.Mark(0, 140, 50, 199, kBand, "pile");
    shot.Mark(270, 10, 319, 100, kBand, "clock");
    shot.Write(out);
}

void Race(Shot& shot, bool end) {
    shot.Animation("RUNWORM.ANM", end ? 88 : 28, 160, Steps(2));
    shot.Animation("RUNZOTT.ANM", end ? 312 : 12, 150, Steps(3));
    shot.Mark(0, 150, 319, 199, kBand, "race");
}

// Game 5: six stations in a ring with the steps between them.
void Ring(Resources& r, const fs::path& out, bool end) {
    Shot shot(r, end ? "game5-end" : "game5-entry");
    shot.Background("BCKGRND5.PCX");
    const char* font = "FONT2.FNT";
    const int stations[6][2] = {{100, 115}, {98, 59}, {161, 38}, {222, 60}, {223, 117}, {160, 140}};
    const int steps[6][2] = {{123, 87}, {104, 31}, {217, 31}, {196, 88}, {217, 144}, {103, 144}};
    const char* stepTexts[6] = {"+45", "-12", "+9", "-0", "-38", "+7"};
    const char* numbers[6] = {"43", "88", "76", "85", "85", "47"};
    for (int i = 0; i < 6; ++i) {
        shot.Centered(font, steps[i][0], steps[i][1], stepTexts[i]);
        if (end || i < 3) shot.Centered(font, stations[i][0], stations[i][1], numbers[i]);
    }
    if (!end) {
        shot.Centered(font, stations[3][0], stations[3][1], "??");
        shot.Clock();
    }
    Race(shot, end);
    shot.Write(out);
}

// Game 6: the middle number and four around it.
void Star(Resources& r, const fs::path& out, bool end) {
    Shot shot(r, end ? "game6-end" : "game6-entry");
    shot.Background("BCKGRND6.PCX");
    const char* font = "FONT2.FNT";
    const int places[5][2] = {{160, 92}, {108, 51}, {217, 51}, {217, 134}, {108, 134}};
    const char* texts[5] = {"90", "3+87", "95-5", "90-  ", "17+  "};
    for (int i = 0; i < 5; ++i) shot.Centered(font, places[i][0], places[i][1], texts[i]);
    if (!end) {
        shot.Centered(font, places[3][0], places[3][1],
                      "90-?"
                      "?");
        shot.Clock();
    }
    Race(shot, end);
    shot.Write(out);
}

// The screens that show the language's texts: the options, the menu both
// ways, and every rating word where it stands.
void LanguageScreens(Resources& r, const fs::path& out) {
    Title(r, out);
    Menu(r, out, false);
    Menu(r, out, true);
    int n = 0;
    for (const char* word : {"TOLL", "MITTEL", "NA JA"})
        Game1(r, out, true, word, "rating-" + std::to_string(++n) + "-game1");
    for (const char* word : {"Super", "Gut", "Geht so"}) {
        Fractions(r, out, true, word, "rating-" + std::to_string(++n) + "-game4");
        Grid(r, out, "rating-" + std::to_string(++n) + "-game3", false, true, word);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: zottel-preview RESDIR OUTDIR [LANG]\n";
        return 2;
    }
    try {
        Resources resources{fs::path(argv[1])};
        fs::path out(argv[2]);
        fs::create_directories(out);
        if (argc == 4) {
            spoken.Code = argv[3];
            const std::string name = TextResourceName(spoken.Code);
            const Bytes* texts = resources.Find(name);
            if (!texts) throw AssetError(name + ": no such language");
            spoken.Texts = DecodeTexts(name, *texts);
            LanguageScreens(resources, out);
            return 0;
        }
        Logo(resources, out);
        Title(resources, out);
        Menu(resources, out, false);
        Menu(resources, out, true);
        Game1(resources, out, false);
        Game1(resources, out, true);
        Pushing(resources, out, "game2", false, false);
        Pushing(resources, out, "game2-end", false, true);
        Pushing(resources, out, "game7", true, false);
        Grid(resources, out, "game3", false, false);
        Grid(resources, out, "game8-expert", true, false);
        Grid(resources, out, "game3-end", false, true);
        Fractions(resources, out, false);
        Fractions(resources, out, true);
        Ring(resources, out, false);
        Ring(resources, out, true);
        Star(resources, out, false);
        Star(resources, out, true);
    } catch (const std::exception& error) {
        std::cerr << "zottel-preview: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
