#pragma once

// The pixel-art compiler: reads a palette and a text drawing (.art) and makes sprite
// sheets (PNG plus an Aseprite-style JSON frame list). The file formats are described
// in tools/pixelart/README.md.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qm::pixelart {

// A content error: names the file and, where there is one, the line (1-based, 0 = none).
class ArtError : public std::runtime_error {
  public:
    ArtError(std::string file, int line, const std::string& message);
    const std::string& File() const { return m_file; }
    int Line() const { return m_line; }

  private:
    std::string m_file;
    int m_line;
};

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// One-character keys to colours. '.' is always present and transparent.
struct Palette {
    static constexpr char Transparent = '.';
    std::string file;
    std::map<char, Rgba> colours;
    std::map<char, std::string> names;

    bool Has(char key) const { return colours.count(key) != 0; }
    static Palette Load(const std::string& path);
    static Palette Parse(const std::string& text, const std::string& file);
};

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Frame {
    std::string name;
    int line = 0;                                      // where the frame starts
    std::vector<std::string> rows;                     // palette keys, marks already replaced
    int durationMs = -1;                               // -1: from its animation or the sheet
    bool hasPivot = false;                             // false: the sheet's pivot
    Point pivot;                                       //
    std::vector<std::pair<std::string, Point>> points; // in declaration order
};

// A named run of frames (file order, inclusive): an Aseprite frame tag.
struct Animation {
    std::string name;
    int line = 0;
    int from = 0, to = 0; // frame indices
    int durationMs = -1;  // -1: keep the frames' own durations
};

// A further sheet drawn from the same frames with some palette keys swapped.
struct Variant {
    std::string sheet;
    std::string file;
    int line = 0;
    std::map<char, char> remap;
};

// A point marked in the grids with a character of its own, drawn in a palette colour.
struct Mark {
    char key = 0;
    std::string point;
    char colour = Palette::Transparent;
};

enum class Kind { Sprite, Tileset };

struct Art {
    std::string file;
    std::string sheet;
    Kind kind = Kind::Sprite;
    int cellW = 0, cellH = 0;
    int columns = 0; // 0: automatic (sprites only)
    Point pivot;
    int durationMs = 100;
    std::vector<Mark> marks;
    std::vector<Frame> frames;
    std::vector<Animation> animations;
    std::vector<Variant> variants;
    std::vector<std::string> includes; // files read for variants, as given

    int Columns() const;
    int SheetRows() const;
    int FrameDuration(std::size_t index) const;
    Point FramePivot(std::size_t index) const;
};

Art ParseArt(const std::string& text, const std::string& file, const Palette& palette);
Art LoadArt(const std::string& path, const Palette& palette);

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba; // w * h * 4, rows top to bottom
    Rgba At(int x, int y) const;
    void Set(int x, int y, Rgba c);
};

struct Sheet {
    std::string name; // sheet name without extension
    Image image;
    std::string json; // Aseprite JSON array form
};

// The main sheet first, then one per variant.
std::vector<Sheet> BuildSheets(const Art& art, const Palette& palette);

// Every sheet of the art, frames in the sheet layout with gaps, scaled up on a dark ground.
// With marks, the pivot and named points are outlined.
Image BuildPreview(const Art& art, const Palette& palette, int scale, bool marks);

void WritePng(const Image& image, const std::string& path);
// Writes <dir>/<name>.png and <dir>/<name>.json for every sheet; returns the files written.
std::vector<std::string> WriteSheets(const std::vector<Sheet>& sheets, const std::string& dir);

} // namespace qm::pixelart
