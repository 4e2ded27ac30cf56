// Previews of the figures and props, to look at while drawing them:
//
//   figure_preview RESDIR OUTDIR
//
// writes OUTDIR/frames-NAME.png, every frame of each figure at 5x, placed by
// its offsets so that a jump rises and a walk keeps its ground line, and
// OUTDIR/scene-gameN.png, each loop of a scene at 2x on its background
// picture (when it is built), every frame the loop draws laid over the last,
// with the band that the loop presents outlined in red.
#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>

#include "formats.h"
#include "palette.h"
#include "scenes.h"

namespace fs = std::filesystem;
using namespace assetc;

namespace {

// Decodes animations, sprites and background pictures from a resource folder and draws them
// enlarged into PNG sheets with cairo. A resource travels from here as bytes through its decoder,
// then either to WriteFrames, which lays out its frames as tiles, or to Scenes, which plays a list
// of calls through Player and composes palette indexes with Blit. Paint turns indexes into colours
// last, so the palette is chosen per sheet. A file that cannot be opened gives nullopt, and the
// callers then leave it out or draw a plain background, so a partly built folder still gives
// previews.
std::optional<Bytes> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Screen {
    Image Pixels{320, 200, 0};
    std::vector<Rgb> Palette;
};

// The state words of DrawAnimation, played the way it plays them.
struct Player {
    AnimationData Data;
    // Position counts from 1 into Data.Program, so the byte it stands on is Program[Position - 1]
    // and that byte's operand is Program[Position]. LoopCount holds the jumps back still to come,
    // StepsLeft the steps left in the current pass.
    int Position = 1, LoopCount = 0, LoopStart = 0, StepsLeft = 0;

    // The frame (1-based) a call shows, and the state it leaves.
    int Run(int command, Player& next) const {
        // Works on a copy in next and leaves this player as it was; the caller decides whether the
        // step counts. A command that matches none of the branches shows the current frame again.
        next = *this;
        if (command == 1)
            next.Position = 1, next.LoopCount = 0, next.StepsLeft = 0;
        else if (command == 2) {
            ++next.Position;
            if (next.StepsLeft > 0) --next.StepsLeft;
            // The first pass is not counted, so a loop count of n plays n + 1 passes. With the
            // program 1 3 2 2 11 12 13, the steps show frames 1 and 2 four times and then frame 3.
            if (next.StepsLeft == 0 && next.LoopCount > 0)
                --next.LoopCount, next.Position = next.LoopStart;
        } else if (command >= 101 && command <= 164) {
            next.Position = command - 101, next.LoopCount = 0, next.StepsLeft = 0;
        }
        int length = static_cast<int>(Data.Program.size());
        // Stepping past the end stays on the last byte, so a program that ends in a frame holds
        // that frame.
        if (next.Position >= length + 1) next.Position = length;
        // Control bytes take no step of their own: they are worked off until a frame byte comes
        // up.
        for (;;) {
            uint8_t op = Data.Program[next.Position - 1];
            if (op == 1) {
                next.LoopCount = Data.Program[next.Position];
                next.Position += 2;
                // LoopStart lies behind the count, so a jump back meets the op 2 that follows and
                // loads StepsLeft afresh without resetting LoopCount.
                next.LoopStart = next.Position;
            } else if (op == 2) {
                next.StepsLeft = Data.Program[next.Position];
                next.Position += 2;
            } else if (op == 3) {
                // The target also counts from 1. The loop state is left as it is.
                next.Position = Data.Program[next.Position];
            } else {
                // Frame bytes start at 11 for frame 1; callers subtract 1 to index Frames.
                return op - 10;
            }
        }
    }
};

// Copies indexes, not colours. Index 0 in src leaves dst unchanged, and pixels outside dst are
// dropped, so a figure may hang over any edge.
void Blit(Image& dst, const Image& src, int x, int y) {
    for (int j = 0; j < src.Height; ++j)
        for (int i = 0; i < src.Width; ++i) {
            int px = x + i, py = y + j;
            if (src.At(i, j) && px >= 0 && py >= 0 && px < dst.Width && py < dst.Height)
                dst.At(px, py) = src.At(i, j);
        }
}

// Fills one square of scale by scale for each pixel. The palette must have an entry for each index
// painted.
void Paint(cairo_t* cr, const Image& image, const std::vector<Rgb>& palette, int x, int y,
           int scale, bool transparent) {
    for (int j = 0; j < image.Height; ++j)
        for (int i = 0; i < image.Width; ++i) {
            Index c = image.At(i, j);
            if (transparent && c == 0) continue;
            const Rgb& rgb = palette[c];
            cairo_set_source_rgb(cr, rgb.R / 255.0, rgb.G / 255.0, rgb.B / 255.0);
            cairo_rectangle(cr, x + i * scale, y + j * scale, scale, scale);
            cairo_fill(cr);
        }
}

std::vector<Rgb> Master() {
    return {MasterPalette().begin(), MasterPalette().end()};
}

void WriteFrames(const std::string& name, const AnimationData& data, const fs::path& out) {
    constexpr int kScale = 4, kGap = 6;
    // Starts far outside any real offset, so the first frame sets all four edges. The result is
    // the box around all frames at their offsets, and it is shared by every tile.
    int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
    for (const Frame& f : data.Frames) {
        left = std::min<int>(left, f.OffsetX), top = std::min<int>(top, f.OffsetY);
        right = std::max(right, f.OffsetX + f.Picture.Width);
        bottom = std::max(bottom, f.OffsetY + f.Picture.Height);
    }
    int tileW = (right - left) * kScale, tileH = (bottom - top) * kScale;
    // As many tiles as fit in about 1300 pixels, at least one. A box 40 wide gives tileW 160 and
    // 1300 / 166 = 7 columns; 20 frames then need (20 + 6) / 7 = 3 rows. The 14 extra pixels per
    // row hold the caption.
    int columns =
        std::max(1, std::min<int>(static_cast<int>(data.Frames.size()), 1300 / (tileW + kGap)));
    int rows = (static_cast<int>(data.Frames.size()) + columns - 1) / columns;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, columns * (tileW + kGap) + kGap, rows * (tileH + kGap + 14) + kGap);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.55, 0.74, 0.45);
    cairo_paint(cr);
    std::vector<Rgb> palette = Master();
    for (size_t i = 0; i < data.Frames.size(); ++i) {
        int tx = kGap + static_cast<int>(i % columns) * (tileW + kGap);
        int ty = kGap + static_cast<int>(i / columns) * (tileH + kGap + 14);
        cairo_set_source_rgb(cr, 0.62, 0.80, 0.52);
        cairo_rectangle(cr, tx, ty + 14, tileW, tileH);
        cairo_fill(cr);
        const Frame& f = data.Frames[i];
        // Subtracting left and top turns offsets, which may be negative, into places inside the
        // tile and keeps the frames aligned with each other. In mode 1 colour 0 is painted as
        // well.
        Paint(cr, f.Picture, palette, tx + (f.OffsetX - left) * kScale,
              ty + 14 + (f.OffsetY - top) * kScale, kScale, data.Mode != 1);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_move_to(cr, tx, ty + 11);
        cairo_show_text(cr, (std::to_string(i + 1) + "  " + std::to_string(f.Picture.Width) + "x" +
                             std::to_string(f.Picture.Height))
                                .c_str());
    }
    cairo_surface_write_to_png(surface, (out / ("frames-" + name + ".png")).c_str());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

class Scenes {
public:
    explicit Scenes(fs::path res) : res_(std::move(res)) {}

    void Write(const std::string& file, const std::string& background,
               const std::vector<figures::Call>& calls, const fs::path& out) {
        std::map<std::string, Player> players;
        std::map<std::string, Sprite> sprites;
        for (const figures::Call& call : calls) {
            // Decodes a resource once, so that all its calls share one Player and its state runs
            // on through the scene.
            if (players.count(call.Resource) || sprites.count(call.Resource)) continue;
            std::optional<Bytes> bytes = ReadFile(res_ / call.Resource);
            if (!bytes) continue;
            if (call.Resource.ends_with(".ANM"))
                players[call.Resource].Data = DecodeAnimation(call.Resource, *bytes);
            else
                sprites[call.Resource] = DecodeSprite(call.Resource, *bytes);
        }
        Screen base;
        base.Palette = Master();
        if (std::optional<Bytes> pcx = ReadFile(res_ / background)) {
            Picture picture = DecodePcx(background, *pcx);
            base.Pixels = picture.Pixels;
            // Figures on this sheet take their colours from the picture's palette too, since one
            // palette paints the whole panel.
            base.Palette = picture.Palette;
        } else {
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x)
                    base.Pixels.At(x, y) = y < 120 ? pal::Sky : pal::Grass;
        }
        // One panel per loop (a run of calls with one band), the first time
        // each band comes up.
        std::vector<std::pair<std::string, Image>> panels;
        std::map<std::string, bool> seen;
        Image panel = base.Pixels;
        std::string current;
        figures::Band band{};
        auto flush = [&] {
            // Nothing is pending before the first call, and a band that comes up again gets no
            // second panel.
            if (current.empty() || seen[current]) return;
            seen[current] = true;
            // The outline goes on a copy, and Left greater than Right means that there is no band
            // to outline.
            Image framed = panel;
            if (band.Left <= band.Right) {
                for (int x = band.Left; x <= band.Right; ++x)
                    framed.At(x, band.Top) = framed.At(x, band.Bottom) = pal::Red;
                for (int y = band.Top; y <= band.Bottom; ++y)
                    framed.At(band.Left, y) = framed.At(band.Right, y) = pal::Red;
            }
            panels.emplace_back(current, framed);
        };
        int inLoop = 0;
        for (size_t i = 0; i < calls.size(); ++i) {
            const figures::Call& call = calls[i];
            if (call.Where.Why != current) {
                flush();
                current = call.Where.Why;
                band = call.Where;
                // Clears the picture for the new band, but the players keep their state: an
                // animation goes on from where the previous loop left it.
                panel = base.Pixels;
                inLoop = 0;
            }
            // Every eleventh call of a loop and its last, so that the frames
            // stay apart enough to see.
            bool last = i + 1 == calls.size() || calls[i + 1].Where.Why != current;
            // Paints calls 0, 11, 22 and so on. The counter stands left of the || so that it
            // advances on every call.
            bool paint = inLoop++ % 11 == 0 || last;
            if (auto found = players.find(call.Resource); found != players.end()) {
                Player next;
                // Runs for unpainted calls too; skipping them would leave the animation behind the
                // scene.
                int frame = found->second.Run(call.Command, next);
                const Frame& f = found->second.Data.Frames[frame - 1];
                int x = call.X + f.OffsetX, y = call.Y + f.OffsetY;
                bool shown =
                    x + f.Picture.Width > 0 && y + f.Picture.Height > 0 && x < 320 && y < 200;
                if (shown) {
                    // A frame wholly off the screen does not advance the animation. One 30 wide at
                    // x = -30 is not shown and keeps the old state; at x = -29 one column shows
                    // and the step is kept.
                    found->second = next;
                    if (paint) Blit(panel, f.Picture, x, y);
                }
            } else if (auto sprite = sprites.find(call.Resource); sprite != sprites.end()) {
                if (paint) Blit(panel, sprite->second.Pixels, call.X, call.Y);
            }
        }
        // No change of band follows the last loop, so its panel is added here.
        flush();
        constexpr int kScale = 2;
        int columns = 2;
        int rows = (static_cast<int>(panels.size()) + columns - 1) / columns;
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * (320 * kScale + 10) + 10,
                                       std::max(1, rows) * (200 * kScale + 24) + 10);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.88);
        cairo_paint(cr);
        for (size_t i = 0; i < panels.size(); ++i) {
            int px = 10 + static_cast<int>(i % columns) * (320 * kScale + 10);
            int py = 10 + static_cast<int>(i / columns) * (200 * kScale + 24);
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
            cairo_move_to(cr, px, py + 10);
            cairo_show_text(cr, panels[i].first.c_str());
            // Opaque, because colour 0 in a finished panel is part of the background.
            Paint(cr, panels[i].second, base.Palette, px, py + 14, kScale, false);
        }
        cairo_surface_write_to_png(surface, (out / ("scene-" + file + ".png")).c_str());
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }

private:
    fs::path res_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: figure_preview RESDIR OUTDIR\n";
        return 2;
    }
    fs::path res = argv[1], out = argv[2];
    // Made beforehand because cairo does not create folders when it writes a PNG.
    fs::create_directories(out);
    for (const char* name :
         {"ZOTTEL.ANM", "ZOTTEL3.ANM", "PUSHZOTT.ANM", "STONE.ANM", "ZOTTEL2.ANM", "RUNZOTT.ANM",
          "RUNWORM.ANM", "NUTS.ANM", "BELLS.ANM"}) {
        if (std::optional<Bytes> bytes = ReadFile(res / name))
            WriteFrames(name, DecodeAnimation(name, *bytes), out);
    }
    for (const char* name : {"FALLZOTT.SPR", "KOZOTT.SPR"}) {
        if (std::optional<Bytes> bytes = ReadFile(res / name)) {
            Sprite sprite = DecodeSprite(name, *bytes);
            // Wraps the sprite as an animation of one frame at offset 0, 0. The program can stay
            // empty because WriteFrames reads just the mode and the frames.
            WriteFrames(name, {sprite.Mode, {}, {{sprite.Pixels, 0, 0}}}, out);
        }
    }
    Scenes scenes(res);
    // The 18 stands in for the measured width of the answer marks.
    scenes.Write("game1", "BCKGRND1.PCX", figures::GameOne(18), out);
    scenes.Write("game2", "BCKGRND4.PCX",
                 figures::GameTwo({true, false, true, true, true, true, true}), out);
    scenes.Write("game3", "BCKGRND2.PCX",
                 figures::GameThree({80, 80, 70, 59, 59, 48, 37, 26}, true), out);
    scenes.Write("game4", "BCKGRND3.PCX", figures::GameFour({true, false, true, true, false, true}),
                 out);
    scenes.Write("game5", "BCKGRND5.PCX",
                 figures::GameFive({true, false, true, true, false, true, true}), out);
    return 0;
}
