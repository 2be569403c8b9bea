/*
 * Turns palette text and drawn character grids into an Art, and gives access to the sheet's
 * layout, timings and pixels. LoadArt reads a file and hands it to ParseArt, which runs an
 * ArtParser over it line by line: a line of one word is a grid row for the newest frame, and a
 * longer one is a directive. A blank line, a comment, a directive or the end of the text closes
 * the open grid and checks it. Whatever depends on the whole file, such as animation ranges, waits
 * for a last pass. The first fault throws an ArtError that carries the file and line.
 */
#include "tools/pixelart/PixelArt.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qm::pixelart {

namespace {

// Builds "file:line: message". A line of 0 stands for the file as a whole and leaves the number
// out, giving "file: message".
std::string Located(const std::string& file, int line, const std::string& message) {
    std::string out = file;
    if (line > 0) out += ":" + std::to_string(line);
    return out + ": " + message;
}

// Reads the whole file in binary mode, so carriage returns survive here and are dropped later by
// Trim. The caller's what completes the error, as in "cannot open palette".
std::string ReadText(const std::string& path, const std::string& what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ArtError(path, 0, "cannot open " + what);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Carriage returns count as blanks, so files with Windows line ends parse like others. A line of
// nothing but blanks comes back empty.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// Empty lines are kept, so index + 1 is the line number in the file. A newline at the very end
// adds no extra line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Shows a byte outside printable ASCII by its number. The cast keeps a value such as 200 from
// being printed as -56 where char is signed.
std::string Quote(char c) {
    if (c >= 32 && c < 127) return std::string("'") + c + "'";
    return "byte " + std::to_string(static_cast<unsigned char>(c));
}

// Accepts ASCII letters and digits whatever the locale. Because '-' is allowed in names, Animation
// cannot simply cut a frame range at the first dash.
bool ValidName(const std::string& s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// Reads one directive's words with the file and line for its errors.
class Words {
  public:
    // The file name and the words are stored by value, since an anim line is kept until the end of
    // parsing, long after the line it came from is gone.
    Words(const std::string& file, int line, std::vector<std::string> words)
        : m_file(file), m_line(line), m_words(std::move(words)) {}

    std::size_t Size() const { return m_words.size(); }
    const std::string& File() const { return m_file; }
    int Line() const { return m_line; }
    // Does not check the index, so callers test Size or call Expect first. Int and Name do their
    // own check and report a missing word.
    const std::string& operator[](std::size_t i) const { return m_words[i]; }

    [[noreturn]] void Fail(const std::string& message) const { throw ArtError(m_file, m_line, message); }

    // The count includes the keyword itself, so "cell 16 24" is three words.
    void Expect(std::size_t count, const char* usage) const {
        if (m_words.size() != count) Fail(std::string("expected: ") + usage);
    }

    // Reads a whole number within min and max, both included. The entire word must be used up, so
    // "12x" is refused, and a number too large for int gets the same "whole number" error rather
    // than wrapping.
    int Int(std::size_t i, const char* what, int min, int max) const {
        if (i >= m_words.size()) Fail(std::string("missing ") + what);
        const std::string& w = m_words[i];
        int value = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        if (ec != std::errc() || end != w.data() + w.size())
            Fail(std::string(what) + " must be a whole number, not '" + w + "'");
        if (value < min || value > max)
            Fail(std::string(what) + " must be from " + std::to_string(min) + " to " + std::to_string(max) +
                 ", not " + w);
        return value;
    }

    std::string Name(std::size_t i, const char* what) const {
        if (i >= m_words.size()) Fail(std::string("missing ") + what);
        if (!ValidName(m_words[i]))
            Fail(std::string(what) + " '" + m_words[i] + "' may hold only letters, digits, '_' and '-'");
        return m_words[i];
    }

  private:
    std::string m_file;
    int m_line;
    std::vector<std::string> m_words;
};

// Upper limit for cell sides and column counts, and the limit in both directions for pivot
// coordinates.
constexpr int MaxSize = 4096;

// Accepts "#" with six or eight hex digits and leaves out untouched on failure. Alpha starts at
// 255 and is replaced only by the longer form: "#ff8000" gives 255, 128, 0, 255.
bool ParseHex(const std::string& s, Rgba& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned value[4] = {0, 0, 0, 255};
    // Steps over the digits in pairs: i is 0, 2, 4 for the short form and also 6 for the long one,
    // and i / 2 picks the channel.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        const char* first = s.data() + 1 + i;
        const auto [end, ec] = std::from_chars(first, first + 2, value[i / 2], 16);
        // from_chars stops quietly at a bad second digit, as in "1g", so the end position has to
        // be checked as well as the error code.
        if (ec != std::errc() || end != first + 2) return false;
    }
    out = {static_cast<std::uint8_t>(value[0]), static_cast<std::uint8_t>(value[1]),
           static_cast<std::uint8_t>(value[2]), static_cast<std::uint8_t>(value[3])};
    return true;
}

// Holds the state for parsing one file. It keeps a reference to the palette, which must outlive
// it, and serves for one Run only, because Run moves the finished Art out.
class ArtParser {
  public:
    ArtParser(const std::string& file, const Palette& palette) : m_palette(palette) { m_art.file = file; }

    Art Run(const std::string& text) {
        const auto lines = Lines(text);
        for (std::size_t i = 0; i < lines.size(); ++i)
            Line(static_cast<int>(i) + 1, lines[i]);
        // The last grid may reach the end of the text with no blank line after it, so it is closed
        // here before the final checks.
        EndGrid();
        Finish();
        return std::move(m_art);
    }

  private:
    const Palette& m_palette;
    Art m_art;
    int m_lineNumber = 0;                      // the line being read
    bool m_inGrid = false;                     // grid rows may follow
    bool m_copied = false;                     // the current frame copies another
    std::vector<int> m_markCounts;             // per mark, in the current frame
    std::vector<std::string> m_explicitPoints; // points given on the current frame's line
    std::vector<Words> m_pendingAnims;         // resolved once all frames are known
    // Needed beside the pivot itself because any coordinates, even 0,0, may be a deliberate
    // choice. Finish fills in a default only while this is false.
    bool m_pivotSet = false;
    int m_pivotLine = 0;

    [[noreturn]] void Fail(int line, const std::string& message) const {
        throw ArtError(m_art.file, line, message);
    }

    // Sorts a line by its number of words. A keyword standing alone, such as "sheet", therefore
    // counts as a grid row and gets a row error. A leading '#' makes a comment even in the middle
    // of a drawing, and ends the grid there.
    void Line(int number, const std::string& raw) {
        m_lineNumber = number;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') {
            EndGrid();
            return;
        }
        auto words = Split(line);
        if (words.size() == 1) {
            Row(number, line);
            return;
        }
        // Closes the previous frame before the directive runs, so an incomplete grid is reported
        // first and a new frame cannot replace the state its check needs.
        EndGrid();
        Directive(Words(m_art.file, number, std::move(words)));
    }

    void Directive(const Words& w) {
        const std::string& kw = w[0];
        const bool beforeFrames = m_art.frames.empty();
        if (kw == "sheet") {
            w.Expect(2, "sheet NAME");
            if (!m_art.sheet.empty()) w.Fail("the sheet is already named '" + m_art.sheet + "'");
            m_art.sheet = w.Name(1, "sheet name");
        } else if (kw == "kind") {
            w.Expect(2, "kind sprite|tileset");
            if (w[1] == "sprite")
                m_art.kind = Kind::Sprite;
            else if (w[1] == "tileset")
                m_art.kind = Kind::Tileset;
            else
                w.Fail("kind must be sprite or tileset, not '" + w[1] + "'");
        } else if (kw == "cell") {
            w.Expect(3, "cell WIDTH HEIGHT");
            // Rows and points of existing frames were checked against the cell size, so it may not
            // change once there is a frame.
            if (!beforeFrames) w.Fail("the cell size must come before the first frame");
            m_art.cellW = w.Int(1, "cell width", 1, MaxSize);
            m_art.cellH = w.Int(2, "cell height", 1, MaxSize);
        } else if (kw == "columns") {
            w.Expect(2, "columns N");
            m_art.columns = w.Int(1, "columns", 1, MaxSize);
        } else if (kw == "pivot") {
            w.Expect(3, "pivot X Y");
            m_art.pivot = {w.Int(1, "pivot x", -MaxSize, MaxSize), w.Int(2, "pivot y", -MaxSize, MaxSize)};
            m_pivotSet = true;
            // The cell line may still follow, so the check against the cell waits for Finish, and
            // the line number is kept for its error.
            m_pivotLine = m_lineNumber;
        } else if (kw == "duration") {
            w.Expect(2, "duration MS");
            m_art.durationMs = w.Int(1, "duration", 1, 60000);
        } else if (kw == "mark") {
            Mark(w);
        } else if (kw == "anim") {
            // Three words leave the timing out and five give it as a unit and a number. The line
            // is only stored, because it may name frames that come later in the file.
            if (w.Size() != 3 && w.Size() != 5) w.Fail("expected: anim NAME FIRST[-LAST] [ms N | fps N]");
            m_pendingAnims.push_back(w);
        } else if (kw == "variant") {
            Variant(w);
        } else if (kw == "include") {
            w.Expect(2, "include FILE");
            Include(w);
        } else if (kw == "frame") {
            Frame(w);
        } else {
            w.Fail("unknown directive '" + kw +
                   "' (grid rows hold no spaces; directives are sheet, kind, cell, columns, pivot, duration, "
                   "mark, anim, variant, include, frame)");
        }
    }

    // Lets a character in the grid stand for a named point while a palette colour is drawn in its
    // place. Marks must precede the frames because Frame sizes the per-mark counters from this
    // list.
    void Mark(const Words& w) {
        w.Expect(4, "mark CHAR POINT COLOUR");
        if (!m_art.frames.empty()) w.Fail("marks must be declared before the first frame");
        if (w[1].size() != 1) w.Fail("a mark is one character, not '" + w[1] + "'");
        if (w[3].size() != 1) w.Fail("a mark's colour is one palette key, not '" + w[3] + "'");
        const char key = w[1][0];
        // Row looks a character up in the palette first, so a mark that was also a palette key
        // would never be noticed.
        if (key == Palette::Transparent || m_palette.Has(key))
            w.Fail("mark " + Quote(key) + " is a palette key; choose a character the palette does not use");
        const char colour = w[3][0];
        if (colour != Palette::Transparent && !m_palette.Has(colour))
            w.Fail("mark colour " + Quote(colour) + " is not in " + m_palette.file);
        const std::string point = w.Name(2, "point name");
        // A character and a point belong to each other one to one, so neither may be declared
        // again.
        for (const auto& m : m_art.marks) {
            if (m.key == key) w.Fail("mark " + Quote(key) + " is already declared");
            if (m.point == point) w.Fail("point '" + point + "' already has a mark");
        }
        m_art.marks.push_back({key, point, colour});
    }

    // Defines a recoloured copy of the sheet. It serves lines of the art file and of included
    // files alike, so it takes file and line from the words and not from the parser's own
    // position.
    void Variant(const Words& w) {
        if (w.Size() < 3) w.Fail("expected: variant NAME FROM=TO ...");
        // The full name is needed because inside this class plain Variant means the method. Frame
        // and Animation below do the same.
        qm::pixelart::Variant v;
        v.sheet = w.Name(1, "variant name");
        v.file = w.File();
        v.line = w.Line();
        for (const auto& other : m_art.variants)
            if (other.sheet == v.sheet) w.Fail("variant '" + v.sheet + "' is already defined");
        // Each pair such as "a=b" maps one key to another, and either side may be the transparent
        // key. A FROM may appear once, while several may share the same TO.
        for (std::size_t i = 2; i < w.Size(); ++i) {
            const std::string& pair = w[i];
            if (pair.size() != 3 || pair[1] != '=')
                w.Fail("a remap is FROM=TO with one palette key each side, not '" + pair + "'");
            const char from = pair[0], to = pair[2];
            for (char key : {from, to})
                if (key != Palette::Transparent && !m_palette.Has(key))
                    w.Fail("remap '" + pair + "': " + Quote(key) + " is not in " + m_palette.file);
            if (v.remap.count(from)) w.Fail("remap of " + Quote(from) + " is given twice");
            v.remap[from] = to;
        }
        m_art.variants.push_back(std::move(v));
    }

    // Resolves the name against the folder of the art file, not the working directory. Since only
    // variant lines are accepted inside, an included file cannot include another.
    void Include(const Words& w) {
        namespace fs = std::filesystem;
        const fs::path path = fs::path(m_art.file).parent_path() / w[1];
        std::ifstream in(path, std::ios::binary);
        if (!in) w.Fail("cannot open included file '" + path.string() + "'");
        std::ostringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        // Keeps the name as the art file wrote it, without the folder in front.
        m_art.includes.push_back(w[1]);
        const auto lines = Lines(text);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string line = Trim(lines[i]);
            if (line.empty() || line[0] == '#') continue;
            // The number counts the skipped blank and comment lines too, so errors point to the
            // right place in the included file.
            Words words(path.string(), static_cast<int>(i) + 1, Split(line));
            if (words[0] != "variant") words.Fail("an included file holds only variant lines");
            Variant(words);
        }
    }

    // Starts a frame, either empty for a grid to follow or as a copy of an earlier one. The frame
    // is built in a local variable and joins the list only once its whole line has been accepted.
    void Frame(const Words& w) {
        if (m_art.cellW == 0) w.Fail("the cell size (cell W H) must come before the first frame");
        qm::pixelart::Frame f;
        f.name = w.Name(1, "frame name");
        for (const auto& other : m_art.frames)
            if (other.name == f.name) w.Fail("frame '" + f.name + "' is already defined");
        f.line = m_lineNumber;
        m_copied = false;
        std::size_t i = 2;
        if (i < w.Size() && w[i] == "=") {
            if (i + 1 >= w.Size()) w.Fail("expected: frame NAME = OTHER");
            // Only frames already in the list can be found, so a frame cannot copy itself or a
            // later one. The pointer is used before the push_back below, which may move the
            // frames.
            const auto* source = FindFrame(w[i + 1]);
            if (!source)
                w.Fail("frame '" + f.name + "' copies '" + w[i + 1] + "', which is not defined above");
            // The source's marks have already been turned into colours, so the copy takes plain
            // pixels plus the points. Its duration and pivot are not taken over.
            f.rows = source->rows;
            f.points = source->points;
            m_copied = true;
            i += 2;
        }
        std::vector<std::string> explicitPoints;
        // Each option moves i past its own values. If the line ends too early, Int or Name reports
        // the missing value.
        while (i < w.Size()) {
            const std::string& opt = w[i];
            if (opt == "ms") {
                f.durationMs = w.Int(i + 1, "duration", 1, 60000);
                i += 2;
            } else if (opt == "pivot") {
                f.pivot = {w.Int(i + 1, "pivot x", -MaxSize, MaxSize),
                           w.Int(i + 2, "pivot y", -MaxSize, MaxSize)};
                f.hasPivot = true;
                if (!InCell(f.pivot))
                    w.Fail("pivot " + PointText(f.pivot) + " lies outside the " + CellText() + " cell");
                i += 3;
            } else if (opt == "point") {
                const std::string name = w.Name(i + 1, "point name");
                // A point must lie on a pixel, so a 16 wide cell allows x from 0 to 15, whereas a
                // pivot may also be 16.
                const Point p{w.Int(i + 2, "point x", 0, m_art.cellW - 1),
                              w.Int(i + 3, "point y", 0, m_art.cellH - 1)};
                // Only points given on this line count as duplicates. One inherited from a copied
                // frame may be overridden, and SetPoint then replaces it.
                if (std::find(explicitPoints.begin(), explicitPoints.end(), name) != explicitPoints.end())
                    w.Fail("point '" + name + "' is given twice");
                explicitPoints.push_back(name);
                SetPoint(f, name, p);
                i += 4;
            } else {
                w.Fail("unknown frame option '" + opt +
                       "' (options: = OTHER, ms N, pivot X Y, point NAME X Y)");
            }
        }
        m_explicitPoints = explicitPoints;
        m_art.frames.push_back(std::move(f));
        m_markCounts.assign(m_art.marks.size(), 0);
        // Set for copies too, so that a row written under one reaches the error about copied
        // frames and not the one about a grid that has ended.
        m_inGrid = true;
    }

    // Replaces a point of the same name in place or appends a new one, so names stay unique and
    // keep their order.
    static void SetPoint(qm::pixelart::Frame& f, const std::string& name, Point p) {
        for (auto& [n, q] : f.points)
            if (n == name) {
                q = p;
                return;
            }
        f.points.emplace_back(name, p);
    }

    // A pivot may lie on the cell's far edges (the bottom centre of a character is (w/2, h)).
    bool InCell(Point p) const { return p.x >= 0 && p.y >= 0 && p.x <= m_art.cellW && p.y <= m_art.cellH; }
    static std::string PointText(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

    // Returns null if there is no such frame. The pointer is good only until another frame is
    // added.
    const qm::pixelart::Frame* FindFrame(const std::string& name) const {
        for (const auto& f : m_art.frames)
            if (f.name == name) return &f;
        return nullptr;
    }

    // Adds one line of the drawing to the newest frame, after checking that a grid is open and
    // that the row fits the cell.
    void Row(int number, const std::string& row) {
        if (!m_inGrid)
            Fail(number, m_art.frames.empty()
                             ? "grid row before any frame line (start a drawing with: frame NAME)"
                             : "grid row after the end of frame '" + m_art.frames.back().name +
                                   "' (a blank or comment line ends a frame's grid)");
        auto& f = m_art.frames.back();
        if (m_copied)
            Fail(number, "frame '" + f.name + "' copies another frame and cannot have its own grid");
        // The rows stored so far give the index of this one: with a cell 24 high, y reaches 24 on
        // the first row too many.
        const int y = static_cast<int>(f.rows.size());
        if (y >= m_art.cellH)
            Fail(number, "frame '" + f.name + "' has more than " + std::to_string(m_art.cellH) +
                             " rows; the cell is " + CellText());
        if (static_cast<int>(row.size()) != m_art.cellW)
            Fail(number, "row is " + std::to_string(row.size()) + " pixels wide; the cell is " + CellText());
        // Marks are overwritten in this copy, so the stored rows hold nothing but palette keys and
        // the transparent key.
        std::string keys = row;
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            const char c = row[x];
            if (c == Palette::Transparent || m_palette.Has(c)) continue;
            bool marked = false;
            for (std::size_t m = 0; m < m_art.marks.size(); ++m) {
                const auto& mark = m_art.marks[m];
                if (mark.key != c) continue;
                // A point may be placed on the frame line or by its mark, but not both, as the two
                // positions could disagree.
                if (std::find(m_explicitPoints.begin(), m_explicitPoints.end(), mark.point) !=
                    m_explicitPoints.end())
                    Fail(number,
                         "point '" + mark.point + "' is given on the frame line and marked in the grid");
                if (++m_markCounts[m] > 1)
                    Fail(number, "mark " + Quote(c) + " (" + mark.point + ") appears twice in frame '" +
                                     f.name + "'");
                // The mark's position becomes the point, counted from 0 at the top left. The error
                // below counts columns from 1 instead.
                SetPoint(f, mark.point, {x, y});
                keys[x] = mark.colour;
                marked = true;
            }
            if (!marked)
                Fail(number, "unknown colour key " + Quote(c) + " at column " + std::to_string(x + 1) +
                                 " (not in " + m_palette.file + " and not a mark)");
        }
        f.rows.push_back(keys);
    }

    std::string CellText() const { return std::to_string(m_art.cellW) + "x" + std::to_string(m_art.cellH); }

    // Checks the finished grid. It can be called at any time, because it does nothing unless a
    // grid is open and closes it at once, so a frame is checked a single time.
    void EndGrid() {
        if (!m_inGrid) return;
        m_inGrid = false;
        const auto& f = m_art.frames.back();
        // A copied frame has its rows and points already, and its mark counts are all zero, so the
        // checks below would refuse it wrongly.
        if (m_copied) return;
        // Only too few rows can turn up here, since Row has already refused a surplus. The error
        // names the frame's own line, as there is no row to point to.
        if (static_cast<int>(f.rows.size()) != m_art.cellH)
            Fail(f.line, "frame '" + f.name + "' has " + std::to_string(f.rows.size()) +
                             " rows; the cell is " + CellText());
        // Each declared mark must occur in every frame with its own grid, unless the frame line
        // gives that point. Otherwise frames of one sheet could lack a point that others have.
        for (std::size_t m = 0; m < m_art.marks.size(); ++m) {
            const auto& mark = m_art.marks[m];
            const bool explicitPoint = std::find(m_explicitPoints.begin(), m_explicitPoints.end(),
                                                 mark.point) != m_explicitPoints.end();
            if (m_markCounts[m] == 0 && !explicitPoint)
                Fail(f.line, "frame '" + f.name + "' has no " + Quote(mark.key) + " mark for point '" +
                                 mark.point + "'");
        }
    }

    int FrameIndex(const std::string& name) const {
        for (std::size_t i = 0; i < m_art.frames.size(); ++i)
            if (m_art.frames[i].name == name) return static_cast<int>(i);
        return -1;
    }

    // Resolves one stored anim line. It runs from Finish, when all frames are known, and turns
    // frame names into indexes with both ends included.
    void Animation(const Words& w) {
        qm::pixelart::Animation a;
        a.name = w.Name(1, "animation name");
        for (const auto& other : m_art.animations)
            if (other.name == a.name) w.Fail("animation '" + a.name + "' is already defined");
        const std::string& range = w[2];
        // The whole word is tried as a single frame first, because a name like "walk-1" contains a
        // dash and is not a range.
        int from = FrameIndex(range), to = from;
        // Tries each dash in turn until both sides name a frame. "walk-1-walk-3" fails at the
        // first dash, as "walk" is no frame, and succeeds at the second with "walk-1" and
        // "walk-3".
        for (std::size_t dash = range.find('-'); from < 0 && dash != std::string::npos;
             dash = range.find('-', dash + 1)) {
            const int a0 = FrameIndex(range.substr(0, dash));
            const int b0 = FrameIndex(range.substr(dash + 1));
            if (a0 >= 0 && b0 >= 0) from = a0, to = b0;
        }
        if (from < 0)
            w.Fail("animation '" + a.name + "': '" + range + "' does not name a frame or FIRST-LAST");
        if (to < from)
            w.Fail("animation '" + a.name + "': the last frame comes before the first in the file");
        a.from = from;
        a.to = to;
        // Either unit ends up as whole milliseconds, with fps rounded to the nearest: 12 fps is
        // 83.33 and gives 83. The limit of 1000 fps keeps the result at 1 or more.
        if (w.Size() == 5) {
            if (w[3] == "ms")
                a.durationMs = w.Int(4, "duration", 1, 60000);
            else if (w[3] == "fps")
                a.durationMs = static_cast<int>(1000.0 / w.Int(4, "frame rate", 1, 1000) + 0.5);
            else
                w.Fail("expected ms N or fps N after the frames, not '" + w[3] + "'");
        }
        m_art.animations.push_back(a);
    }

    // Checks what can be judged only with the whole file read. Something that is missing has no
    // line to point to, so those errors pass 0.
    void Finish() {
        if (m_art.sheet.empty()) Fail(0, "no sheet line (sheet NAME)");
        if (m_art.cellW == 0) Fail(0, "no cell line (cell W H)");
        if (m_art.frames.empty()) Fail(0, "no frames");
        if (m_art.kind == Kind::Tileset && m_art.columns == 0)
            Fail(0, "a tileset needs its column count (columns N)");
        if (m_pivotSet && !InCell(m_art.pivot))
            Fail(m_pivotLine,
                 "pivot " + PointText(m_art.pivot) + " lies outside the " + CellText() + " cell");
        // A sprite defaults to the bottom centre of its cell, so 16x24 gives 8,24, and an odd
        // width rounds down. A tileset defaults to its top left corner.
        if (!m_pivotSet) {
            if (m_art.kind == Kind::Sprite)
                m_art.pivot = {m_art.cellW / 2, m_art.cellH};
            else
                m_art.pivot = {0, 0};
        }
        for (const auto& w : m_pendingAnims)
            Animation(w);
        // Runs at the end because the sheet line may come after the variants. The error uses the
        // variant's own file, which may be an included one.
        for (const auto& v : m_art.variants)
            if (v.sheet == m_art.sheet)
                throw ArtError(v.file, v.line, "a variant cannot share the sheet's name '" + v.sheet + "'");
    }
};

} // namespace

// The base class is initialised before the members, so Located still sees the file name that is
// moved into m_file afterwards.
ArtError::ArtError(std::string file, int line, const std::string& message)
    : std::runtime_error(Located(file, line, message)), m_file(std::move(file)), m_line(line) {}

Palette Palette::Load(const std::string& path) {
    return Parse(ReadText(path, "palette"), path);
}

Palette Palette::Parse(const std::string& text, const std::string& file) {
    Palette p;
    p.file = file;
    // The transparent key is entered before any line is read, so looking it up works without a
    // palette line for it.
    p.colours[Transparent] = {0, 0, 0, 0};
    p.names[Transparent] = "transparent";
    const auto lines = Lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string line = Trim(lines[i]);
        if (line.empty() || line[0] == '#') continue;
        const auto words = Split(line);
        if (words.size() < 2) throw ArtError(file, number, "expected: KEY #RRGGBB [name]");
        if (words[0].size() != 1)
            throw ArtError(file, number, "a palette key is one character, not '" + words[0] + "'");
        const char key = words[0][0];
        if (key == Transparent)
            throw ArtError(file, number, "'.' is always transparent and cannot be redefined");
        if (p.colours.count(key)) throw ArtError(file, number, "key " + Quote(key) + " is defined twice");
        Rgba c;
        if (!ParseHex(words[1], c))
            throw ArtError(file, number, "colour must be #RRGGBB or #RRGGBBAA, not '" + words[1] + "'");
        p.colours[key] = c;
        // The words after the colour are joined with single spaces, and a line without them gives
        // an empty name.
        std::string name;
        for (std::size_t w = 2; w < words.size(); ++w)
            name += (w > 2 ? " " : "") + words[w];
        p.names[key] = name;
    }
    // The transparent key is always present, so a size of 1 means that no line defined a colour.
    if (p.colours.size() == 1) throw ArtError(file, 0, "the palette defines no colours");
    return p;
}

Art ParseArt(const std::string& text, const std::string& file, const Palette& palette) {
    return ArtParser(file, palette).Run(text);
}

Art LoadArt(const std::string& path, const Palette& palette) {
    return ParseArt(ReadText(path, "art file"), path, palette);
}

// Without a columns line the sheet is as wide as its frame count, up to 8: 3 frames give 3 columns
// and 20 give 8.
int Art::Columns() const {
    if (columns > 0) return columns;
    return std::min<int>(static_cast<int>(frames.size()), 8);
}

// Divides rounding up, so 10 frames in 8 columns take (10 + 7) / 8 = 2 rows. There must be a frame
// or a set column count, or the divisor is 0; parsed art has at least one frame.
int Art::SheetRows() const {
    const int cols = Columns();
    return (static_cast<int>(frames.size()) + cols - 1) / cols;
}

// The frame's own duration wins, then that of the first animation in file order that covers the
// frame and has one, and last the default for the whole art.
int Art::FrameDuration(std::size_t index) const {
    if (frames[index].durationMs > 0) return frames[index].durationMs;
    for (const auto& a : animations)
        if (a.durationMs > 0 && static_cast<int>(index) >= a.from && static_cast<int>(index) <= a.to)
            return a.durationMs;
    return durationMs;
}

Point Art::FramePivot(std::size_t index) const {
    return frames[index].hasPivot ? frames[index].pivot : pivot;
}

// Pixels lie row by row with four bytes each: at width 16, pixel 3,2 starts at byte (2 * 16 + 3) *
// 4 = 140. The cast makes the product a size_t, so it does not overflow int on large images.
// Coordinates are not checked.
Rgba Image::At(int x, int y) const {
    const auto* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Writes at the same offset that At reads. The buffer must already have its full size, as nothing
// is grown here.
void Image::Set(int x, int y, Rgba c) {
    auto* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

} // namespace qm::pixelart
