/*
 * Turns a parsed drawing and its palette into pixels, JSON text and files. BuildSheets passes the
 * base drawing and then each variant through MakeSheet, which draws every frame and describes the
 * finished image in JSON. BuildPreview reuses the same frame drawing at a larger scale on an
 * opaque ground. A frame's slot is computed from its index separately for the pixels, the JSON and
 * the preview, so a change to the layout order must be made in all three. Building touches no
 * files; only WritePng and WriteSheets do.
 */
#include "tools/pixelart/PixelArt.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stb_image_write.h>

namespace qm::pixelart {

namespace {

using Json = nlohmann::ordered_json;

// The width is widened to size_t first, so the whole byte count is computed in that type and not
// in int.
Image MakeImage(int w, int h, Rgba fill) {
    Image image;
    image.w = w;
    image.h = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Set(x, y, fill);
    return image;
}

// A key is replaced once and the result is not looked up again, so a remap holding both B=R and
// R=B swaps the two. A null remap means the base sheet.
char Remapped(char key, const std::map<char, char>* remap) {
    if (!remap) return key;
    const auto it = remap->find(key);
    return it == remap->end() ? key : it->second;
}

// Draws frame `index` with its top-left corner at (ox, oy), each pixel a scale x scale block.
// Transparent pixels leave the target as it is.
void DrawFrame(Image& target, const Art& art, std::size_t index, const Palette& palette,
               const std::map<char, char>* remap, int ox, int oy, int scale) {
    // The grid is indexed without checks: the frame must hold at least cellH rows of at least
    // cellW keys.
    const auto& rows = art.frames[index].rows;
    for (int y = 0; y < art.cellH; ++y)
        for (int x = 0; x < art.cellW; ++x) {
            // The remap comes before the alpha test, so a variant can make pixels vanish by
            // mapping a key to '.'. A key the palette lacks throws std::out_of_range.
            const Rgba c = palette.colours.at(Remapped(rows[y][x], remap));
            if (c.a == 0) continue;
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx) {
                    // With ox 4 and scale 2, source column 1 fills target columns 6 and 7.
                    const int tx = ox + x * scale + sx, ty = oy + y * scale + sy;
                    if (c.a == 255) {
                        target.Set(tx, ty, c);
                        continue;
                    }
                    // Over-blend translucent keys (only the preview draws onto a non-empty ground).
                    const Rgba under = target.At(tx, ty);
                    // Weights the new channel by its alpha and rounds down: 200 over 100 at alpha
                    // 128 gives (200 * 128 + 100 * 127) / 255 = 150.
                    const auto mix = [&](std::uint8_t a, std::uint8_t b) {
                        return static_cast<std::uint8_t>((a * c.a + b * (255 - c.a)) / 255);
                    };
                    // On an empty pixel the colour is stored with its own alpha, since mixing with
                    // the zeros there would darken it. Otherwise the pixel below keeps its alpha,
                    // so an opaque ground stays opaque.
                    if (under.a == 0)
                        target.Set(tx, ty, c);
                    else
                        target.Set(tx, ty,
                                   {mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), under.a});
                }
        }
}

// Columns() is a divisor here and must not be 0. With 2 columns of 2x2 cells, frame 2 lands at x =
// 2 % 2 * 2 = 0, y = 2 / 2 * 2 = 2.
Json FrameJson(const Art& art, std::size_t index) {
    const int cols = art.Columns();
    const int x = static_cast<int>(index) % cols * art.cellW;
    const int y = static_cast<int>(index) / cols * art.cellH;
    const auto& f = art.frames[index];
    Json j;
    j["filename"] = f.name;
    j["frame"] = {{"x", x}, {"y", y}, {"w", art.cellW}, {"h", art.cellH}};
    j["rotated"] = false;
    j["trimmed"] = false;
    // Cells are stored whole, so the source rectangle is the full cell at 0,0.
    j["spriteSourceSize"] = {{"x", 0}, {"y", 0}, {"w", art.cellW}, {"h", art.cellH}};
    j["sourceSize"] = {{"w", art.cellW}, {"h", art.cellH}};
    j["duration"] = art.FrameDuration(index);
    const Point pivot = art.FramePivot(index);
    j["pivot"] = {{"x", pivot.x}, {"y", pivot.y}};
    // Started as an object so that a frame without points gives {} and not null. The ordered JSON
    // type keeps the points in declaration order.
    Json points = Json::object();
    for (const auto& [name, p] : f.points)
        points[name] = {{"x", p.x}, {"y", p.y}};
    j["points"] = points;
    return j;
}

std::string SheetJson(const Art& art, const std::string& name, int w, int h) {
    Json frames = Json::array();
    for (std::size_t i = 0; i < art.frames.size(); ++i)
        frames.push_back(FrameJson(art, i));
    Json tags = Json::array();
    for (const auto& a : art.animations)
        tags.push_back({{"name", a.name}, {"from", a.from}, {"to", a.to}, {"direction", "forward"}});
    Json meta;
    meta["app"] = "qm_pixelart";
    meta["version"] = "1";
    // Must match the file name WriteSheets gives the PNG, which it puts beside the JSON.
    meta["image"] = name + ".png";
    meta["format"] = "RGBA8888";
    meta["size"] = {{"w", w}, {"h", h}};
    meta["scale"] = "1";
    meta["kind"] = art.kind == Kind::Tileset ? "tileset" : "sprite";
    // The resolved count, not the raw field, which may be 0 for automatic.
    meta["columns"] = art.Columns();
    meta["frameTags"] = tags;
    // One frame per line: small files that still read well.
    std::string out = "{\"frames\":[\n";
    for (std::size_t i = 0; i < frames.size(); ++i)
        out += " " + frames[i].dump() + (i + 1 < frames.size() ? ",\n" : "\n");
    out += "],\n\"meta\":" + meta.dump() + "}\n";
    return out;
}

Sheet MakeSheet(const Art& art, const Palette& palette, const std::string& name,
                const std::map<char, char>* remap) {
    const int cols = art.Columns();
    Sheet sheet;
    sheet.name = name;
    // Starts fully transparent, so slots after the last frame stay empty.
    sheet.image = MakeImage(cols * art.cellW, art.SheetRows() * art.cellH, {0, 0, 0, 0});
    for (std::size_t i = 0; i < art.frames.size(); ++i)
        DrawFrame(sheet.image, art, i, palette, remap, static_cast<int>(i) % cols * art.cellW,
                  static_cast<int>(i) / cols * art.cellH, 1);
    sheet.json = SheetJson(art, name, sheet.image.w, sheet.image.h);
    return sheet;
}

// Does no clipping: the caller keeps the rectangle inside the image. With w and h of 1 or 2 the
// outline covers the whole rectangle.
void Outline(Image& image, int x0, int y0, int w, int h, Rgba c) {
    for (int x = x0; x < x0 + w; ++x) {
        image.Set(x, y0, c);
        image.Set(x, y0 + h - 1, c);
    }
    for (int y = y0; y < y0 + h; ++y) {
        image.Set(x0, y, c);
        image.Set(x0 + w - 1, y, c);
    }
}

} // namespace

std::vector<Sheet> BuildSheets(const Art& art, const Palette& palette) {
    std::vector<Sheet> sheets;
    sheets.push_back(MakeSheet(art, palette, art.sheet, nullptr));
    for (const auto& v : art.variants)
        sheets.push_back(MakeSheet(art, palette, v.sheet, &v.remap));
    return sheets;
}

Image BuildPreview(const Art& art, const Palette& palette, int scale, bool marks) {
    const Rgba ground{21, 21, 28, 255}, cell{58, 58, 70, 255};
    const Rgba pivotColour{95, 205, 228, 255}, pointColour{255, 0, 255, 255};
    const int cols = art.Columns(), rows = art.SheetRows();
    const int gap = 2 * scale, cw = art.cellW * scale, ch = art.cellH * scale;
    // Every row of frames brings its own gap below it. Two rows of 2-pixel-high cells at scale 2
    // take 2 * (4 + 4) = 16; with one variant the image is 4 + 2 * 16 + 4 = 40 high.
    const int blockH = rows * (ch + gap);
    const int sheets = 1 + static_cast<int>(art.variants.size());
    Image image = MakeImage(gap + cols * (cw + gap), gap + sheets * blockH + (sheets - 1) * gap, ground);
    for (int s = 0; s < sheets; ++s) {
        // Block 0 is the base sheet, so block s shows variant s - 1.
        const auto* remap = s == 0 ? nullptr : &art.variants[s - 1].remap;
        const int top = gap + s * (blockH + gap);
        for (std::size_t i = 0; i < art.frames.size(); ++i) {
            const int ox = gap + static_cast<int>(i) % cols * (cw + gap);
            const int oy = top + static_cast<int>(i) / cols * (ch + gap);
            // The cell ground goes down before the frame, which skips transparent pixels and lets
            // it show through. Unused slots keep the darker ground.
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x)
                    image.Set(ox + x, oy + y, cell);
            DrawFrame(image, art, i, palette, remap, ox, oy, scale);
            if (!marks) continue;
            for (const auto& [name, p] : art.frames[i].points)
                Outline(image, ox + p.x * scale, oy + p.y * scale, scale, scale, pointColour);
            const Point pv = art.FramePivot(i);
            // A small cross on the pivot point (which lies between pixels).
            for (int d = -scale; d < scale; ++d) {
                // The arms run from -scale to scale - 1 around the pivot, so they can leave the
                // cell. Clamping moves pixels beyond the image onto its border.
                const int px = std::clamp(ox + pv.x * scale + d, 0, image.w - 1);
                const int py = std::clamp(oy + pv.y * scale + d, 0, image.h - 1);
                image.Set(px, std::clamp(oy + pv.y * scale, 0, image.h - 1), pivotColour);
                image.Set(std::clamp(ox + pv.x * scale, 0, image.w - 1), py, pivotColour);
            }
        }
    }
    return image;
}

void WritePng(const Image& image, const std::string& path) {
    const auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent, and so no directory to create.
    if (!parent.empty()) std::filesystem::create_directories(parent);
    if (!stbi_write_png(path.c_str(), image.w, image.h, 4, image.rgba.data(), image.w * 4))
        throw ArtError(path, 0, "cannot write PNG");
}

std::vector<std::string> WriteSheets(const std::vector<Sheet>& sheets, const std::string& dir) {
    std::filesystem::create_directories(dir);
    std::vector<std::string> written;
    for (const auto& sheet : sheets) {
        const auto base = (std::filesystem::path(dir) / sheet.name).string();
        WritePng(sheet.image, base + ".png");
        written.push_back(base + ".png");
        std::ofstream out(base + ".json", std::ios::binary);
        out << sheet.json;
        // A failed open leaves the stream in a failed state, so it is reported here too.
        if (!out) throw ArtError(base + ".json", 0, "cannot write JSON");
        written.push_back(base + ".json");
    }
    return written;
}

} // namespace qm::pixelart
