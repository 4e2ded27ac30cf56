#include "contact.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "check.h"
#include "error.h"
#include "manifest.h"
#include "program.h"

namespace assetc {
namespace {

constexpr int kMargin = 16;
constexpr int kLabelHeight = 18;
constexpr int kHeadingHeight = 26;
constexpr int kTitleHeight = 34;
constexpr Rgb kBackdrop = {112, 132, 150};  // mid tone: light and dark ink both show

// Labels go to cairo as UTF-8, and one invalid byte would stop every drawing
// after it on the page: bytes outside printable ASCII are shown as "<NN>".
std::string Printable(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += {'<', kHex[byte >> 4], kHex[byte & 15], '>'};
        }
    }
    return out;
}

// Sections of labelled tiles flowing in rows, laid out in three passes:
// measure the rows, cut them into pages, then paint each page. Every section
// begins a page; a heading moves to the next page together with the first
// row under it, and a page that begins in the middle of a heading's rows
// repeats that heading.
class Sheet {
public:
    using Painter = std::function<void(cairo_t*, int x, int y)>;

    void Section(const std::string& title, const std::string& fileName) {
        sections_.push_back({title, fileName, {}});
    }
    void Heading(const std::string& text) { Rows().push_back({text, {}, kHeadingHeight, kMargin}); }
    void Tile(const std::string& label, int width, int height, Painter paint) {
        std::vector<Row>& rows = Rows();
        bool full = !rows.empty() && rows.back().NextX + width > kContactPageWidth - kMargin &&
                    rows.back().NextX > kMargin;
        if (rows.empty() || rows.back().IsHeading() || full)
            rows.push_back({"", {}, kMargin, kMargin});
        Row& row = rows.back();
        row.Tiles.push_back({label, row.NextX, width, height, std::move(paint)});
        row.NextX += std::max(width, static_cast<int>(label.size()) * 7) + kMargin;
        row.Advance = std::max(row.Advance, height + kLabelHeight + kMargin);
    }

    std::vector<std::string> Write(const std::filesystem::path& directory) {
        std::vector<Page> pages = Paginate();
        std::vector<std::string> written;
        for (size_t i = 0; i < pages.size(); ++i) {
            const Page& page = pages[i];
            std::string number = (i < 9 ? "0" : "") + std::to_string(i + 1);
            std::string name = number + "-" + page.Section->FileName;
            std::string title = page.Section->Title;
            if (page.Parts > 1) {
                name += "-" + std::to_string(page.Part);
                title +=
                    " (" + std::to_string(page.Part) + " of " + std::to_string(page.Parts) + ")";
            }
            std::string path = (directory / (name + ".png")).string();
            Paint(page, title,
                  "page " + std::to_string(i + 1) + " of " + std::to_string(pages.size()), path);
            written.push_back(path);
        }
        return written;
    }

private:
    struct TileSpec {
        std::string Label;
        int X, Width, Height;
        Painter Paint;
    };
    // A heading (Heading set, no tiles) or a row of tiles; Advance is how far
    // the next row begins below it.
    struct Row {
        std::string Heading;
        std::vector<TileSpec> Tiles;
        int Advance;
        int NextX;
        bool IsHeading() const { return !Heading.empty(); }
    };
    struct SectionSpec {
        std::string Title, FileName;
        std::vector<Row> Rows;
    };
    struct PlacedRow {
        std::string Heading;
        const Row* Tiles;  // null for a heading
        int Y;
    };
    struct Page {
        const SectionSpec* Section;
        int Part, Parts;
        std::vector<PlacedRow> Rows;
        int Height;
    };

    std::vector<Row>& Rows() {
        if (sections_.empty()) throw AssetError("contact sheet: a tile before any section");
        return sections_.back().Rows;
    }

    std::vector<Page> Paginate() const {
        std::vector<Page> pages;
        constexpr int top = kMargin + kTitleHeight;
        for (const SectionSpec& section : sections_) {
            size_t first = pages.size();
            pages.push_back({&section, 1, 1, {}, top});
            const Row* heading = nullptr;
            for (size_t i = 0; i < section.Rows.size(); ++i) {
                const Row& row = section.Rows[i];
                int need = row.Advance;
                if (row.IsHeading() && i + 1 < section.Rows.size() &&
                    !section.Rows[i + 1].IsHeading())
                    need += section.Rows[i + 1].Advance;
                Page* page = &pages.back();
                if (page->Height + need > kContactPageHeight && !page->Rows.empty()) {
                    pages.push_back({&section, page->Part + 1, 1, {}, top});
                    page = &pages.back();
                    if (!row.IsHeading() && heading) {
                        page->Rows.push_back(
                            {heading->Heading + " (continued)", nullptr, page->Height});
                        page->Height += kHeadingHeight;
                    }
                }
                if (row.IsHeading()) heading = &row;
                page->Rows.push_back({row.Heading, row.IsHeading() ? nullptr : &row, page->Height});
                page->Height += row.Advance;
                if (page->Height > kContactPageHeight)
                    throw AssetError("contact sheet: a row of " + std::to_string(row.Advance) +
                                     " pixels does not fit on a page of " +
                                     std::to_string(kContactPageHeight));
            }
            for (size_t k = first; k < pages.size(); ++k)
                pages[k].Parts = static_cast<int>(pages.size() - first);
        }
        return pages;
    }

    static void Paint(const Page& page, const std::string& title, const std::string& number,
                      const std::string& path) {
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, kContactPageWidth, page.Height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.93, 0.93, 0.90);
        cairo_paint(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
        cairo_set_font_size(cr, 22);
        cairo_move_to(cr, kMargin, kMargin + 22);
        cairo_show_text(cr, title.c_str());
        cairo_text_extents_t extents;
        cairo_set_font_size(cr, 14);
        cairo_text_extents(cr, number.c_str(), &extents);
        cairo_move_to(cr, kContactPageWidth - kMargin - extents.x_advance, kMargin + 22);
        cairo_show_text(cr, number.c_str());
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        for (const PlacedRow& row : page.Rows) {
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
            if (!row.Tiles) {
                cairo_set_font_size(cr, 17);
                cairo_move_to(cr, kMargin, row.Y + 18);
                cairo_show_text(cr, Printable(row.Heading).c_str());
                continue;
            }
            for (const TileSpec& tile : row.Tiles->Tiles) {
                cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
                cairo_set_font_size(cr, 11);
                cairo_move_to(cr, tile.X, row.Y + 12);
                cairo_show_text(cr, Printable(tile.Label).c_str());
                tile.Paint(cr, tile.X, row.Y + kLabelHeight);
            }
        }
        cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS) throw AssetError("cannot write " + path);
    }

    std::vector<SectionSpec> sections_;
};

// A page an earlier run wrote: "NN-name.png".
bool IsContactPage(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    return name.size() > 7 && std::isdigit(static_cast<unsigned char>(name[0])) &&
           std::isdigit(static_cast<unsigned char>(name[1])) && name[2] == '-' &&
           name.ends_with(".png");
}

// Paints indexed pixels, scaled; colour 0 is left out when transparent.
void PaintImage(cairo_t* cr, const Image& image, const std::vector<Rgb>& palette, int x, int y,
                int scale, bool transparent, Rgb backdrop = kBackdrop) {
    cairo_set_source_rgb(cr, backdrop.R / 255.0, backdrop.G / 255.0, backdrop.B / 255.0);
    cairo_rectangle(cr, x, y, image.Width * scale, image.Height * scale);
    cairo_fill(cr);
    for (int j = 0; j < image.Height; ++j) {
        for (int i = 0; i < image.Width; ++i) {
            Index c = image.At(i, j);
            if (transparent && c == 0) continue;
            cairo_set_source_rgb(cr, palette[c].R / 255.0, palette[c].G / 255.0,
                                 palette[c].B / 255.0);
            cairo_rectangle(cr, x + i * scale, y + j * scale, scale, scale);
            cairo_fill(cr);
        }
    }
}

std::vector<Rgb> Master() {
    const auto& p = MasterPalette();
    return {p.begin(), p.end()};
}

void AddPicture(Sheet& sheet, const std::string& name, const Bytes& bytes) {
    Picture picture = DecodePcx(name, bytes);
    sheet.Tile(name + " (" + std::to_string(bytes.size()) + " bytes)", 640, 400,
               [picture](cairo_t* cr, int x, int y) {
                   PaintImage(cr, picture.Pixels, picture.Palette, x, y, 2, false);
               });
}

void AddSprite(Sheet& sheet, const std::string& name, const Bytes& bytes) {
    Sprite sprite = DecodeSprite(name, bytes);
    int scale = sprite.Pixels.Width > 100 ? 2 : 4;
    std::string label = name + " " + std::to_string(sprite.Pixels.Width) + "x" +
                        std::to_string(sprite.Pixels.Height) + (sprite.Mode == 1 ? " opaque" : "");
    sheet.Tile(label, sprite.Pixels.Width * scale, sprite.Pixels.Height * scale,
               [sprite, scale](cairo_t* cr, int x, int y) {
                   PaintImage(cr, sprite.Pixels, Master(), x, y, scale, sprite.Mode != 1);
               });
}

void AddAnimation(Sheet& sheet, const std::string& name, const Bytes& bytes) {
    AnimationData animation = DecodeAnimation(name, bytes);
    sheet.Heading(name + ": " + std::to_string(animation.Frames.size()) + " frames, program of " +
                  std::to_string(animation.Program.size()) + " bytes, restart and steps:");
    int scale = 3;
    for (const FrameRun& run : FramesInProgramOrder(animation.Program)) {
        const Frame& frame = animation.Frames[run.Frame - 1];
        std::string label = "frame " + std::to_string(run.Frame) + " x" +
                            std::to_string(run.Calls) + " @" + std::to_string(frame.OffsetX) + "," +
                            std::to_string(frame.OffsetY);
        sheet.Tile(label, frame.Picture.Width * scale, frame.Picture.Height * scale,
                   [frame, scale, mode = animation.Mode](cairo_t* cr, int x, int y) {
                       PaintImage(cr, frame.Picture, Master(), x, y, scale, mode != 1);
                   });
    }
}

// A text as DrawString draws it: glyphs hang from one top row, 2 pixels
// apart, 9 pixels for a character without a glyph.
Image Render(const std::vector<Glyph>& glyphs, const std::string& text) {
    int height = 1;
    for (const Glyph& g : glyphs) height = std::max(height, g.Picture.Height);
    Image line(std::max(1, StringWidth(glyphs, text)), height);
    int x = 0;
    for (char c : text) {
        const Glyph* found = nullptr;
        for (const Glyph& g : glyphs) {
            if (g.Code == static_cast<uint8_t>(c)) found = &g;
        }
        if (!found) {
            x += 9;
            continue;
        }
        for (int j = 0; j < found->Picture.Height; ++j) {
            for (int i = 0; i < found->Picture.Width; ++i) {
                if (found->Picture.At(i, j)) line.At(x + i, j) = found->Picture.At(i, j);
            }
        }
        x += found->Picture.Width + 2;
    }
    return line;
}

void AddFont(Sheet& sheet, const std::string& name, const Bytes& bytes) {
    std::vector<Glyph> glyphs = DecodeFont(name, bytes);
    sheet.Heading(name + ": " + std::to_string(glyphs.size()) + " glyphs, line height " +
                  std::to_string(glyphs.empty() ? 0 : glyphs[0].Picture.Height));
    int scale = glyphs.empty() || glyphs[0].Picture.Height > 20 ? 2 : 4;
    for (const Glyph& g : glyphs) {
        std::string label =
            std::string(1, static_cast<char>(g.Code)) + " " + std::to_string(g.Picture.Width);
        sheet.Tile(label, g.Picture.Width * scale, g.Picture.Height * scale,
                   [g, scale](cairo_t* cr, int x, int y) {
                       PaintImage(cr, g.Picture, Master(), x, y, scale, true);
                   });
    }
    for (const FontRequirements& font : FontsAndTexts()) {
        if (name != font.Font) continue;
        sheet.Heading(name + " texts as drawn (2x):");
        for (const DrawnText& text : font.Texts) {
            Image line = Render(glyphs, text.Text);
            sheet.Tile("\"" + text.Text + "\" " + std::to_string(StringWidth(glyphs, text.Text)),
                       line.Width * 2, line.Height * 2, [line](cairo_t* cr, int x, int y) {
                           PaintImage(cr, line, Master(), x, y, 2, true);
                       });
        }
    }
}

void AddLines(Sheet& sheet, const std::string& name, const Bytes& bytes,
              const std::map<std::string, Bytes>& resources) {
    sheet.Heading(name + " in FONT2.FNT (task, then solution):");
    auto font = resources.find("FONT2.FNT");
    if (font == resources.end()) return;
    std::vector<Glyph> glyphs = DecodeFont(font->first, font->second);
    for (const LinePair& pair : ReadLines(name, bytes)) {
        for (const std::string& text : {pair.Task, pair.Solution}) {
            Image line = Render(glyphs, text);
            sheet.Tile("\"" + text + "\"", line.Width * 2, line.Height * 2,
                       [line](cairo_t* cr, int x, int y) {
                           PaintImage(cr, line, Master(), x, y, 2, true);
                       });
        }
    }
}

}  // namespace

std::vector<std::string> WriteContactSheet(const std::string& directory,
                                           const std::map<std::string, Bytes>& resources) {
    Sheet sheet;
    sheet.Section("Sprites and animations", "sprites-and-animations");
    sheet.Heading("Sprites");
    for (const auto& [name, bytes] : resources) {
        if (name.ends_with(".SPR")) AddSprite(sheet, name, bytes);
    }
    for (const auto& [name, bytes] : resources) {
        if (name.ends_with(".ANM")) AddAnimation(sheet, name, bytes);
    }
    sheet.Section("Fonts", "fonts");
    for (const auto& [name, bytes] : resources) {
        if (name.ends_with(".FNT")) AddFont(sheet, name, bytes);
    }
    if (auto lines = resources.find("LINES.TXT"); lines != resources.end()) {
        sheet.Section("Game 7's lines", "lines");
        AddLines(sheet, lines->first, lines->second, resources);
    }
    sheet.Section("Pictures", "pictures");
    for (const auto& [name, bytes] : resources) {
        if (name.ends_with(".PCX")) AddPicture(sheet, name, bytes);
    }
    std::filesystem::create_directories(directory);
    for (const auto& item : std::filesystem::directory_iterator(directory)) {
        if (item.is_regular_file() && IsContactPage(item.path()))
            std::filesystem::remove(item.path());
    }
    return sheet.Write(directory);
}

}  // namespace assetc
