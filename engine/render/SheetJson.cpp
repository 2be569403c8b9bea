/*
 * Turns the text of a sheet's frame list into a ParsedSheet, or into one line saying why it cannot
 * be used. ParseSheetJson walks the document and hands each entry of "frames" to Frame, which gets
 * its numbers through Int and Point. These helpers throw Bad at the first fault and ParseSheetJson
 * catches it, leaving the caller's sheet empty instead of half filled. Frames are read before
 * tags, because a tag's range is checked against the number of frames.
 */
#include "SheetJson.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace qm::render_detail {
namespace {

using Json = nlohmann::ordered_json;

// Thrown to give up on the whole sheet from inside the helpers; it does not leave this file, since
// ParseSheetJson turns it into its error text.
struct Bad {
    std::string what;
};

// No sheet's picture is wider or taller than this: frame rectangles, tag indexes, pivots and points
// stay within it (so sums of them cannot overflow), and no frame lasts longer than an hour.
constexpr double kMaxPixels = 65536;
constexpr double kMaxDurationMs = 3600000;

// Reads a required whole number. A missing key, a string or 1.5 throws, while 16.0 passes, since
// the value counts and not how it is written.
int Int(const Json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) throw Bad{where + " has no number \"" + key + "\""};
    double v = it->get<double>();
    if (!(v >= -kMaxPixels && v <= kMaxPixels))
        throw Bad{where + ": \"" + key + "\" is out of range (at most " + std::to_string(int(kMaxPixels)) +
                  ")"};
    // The range check has to come first, because casting a double that does not fit an int is
    // undefined. A fraction shows up as a changed value: 2.5 becomes 2 and differs.
    if (v != static_cast<double>(static_cast<int>(v)))
        throw Bad{where + ": \"" + key + "\" is not a whole number"};
    return static_cast<int>(v);
}

// Unlike in Int, fractions are kept: a pivot of 7.5 is valid, and so are negative coordinates.
Vec2 Point(const Json& j, const std::string& where) {
    if (!j.is_object()) throw Bad{where + " is not an object with x and y"};
    auto x = j.find("x"), y = j.find("y");
    if (x == j.end() || y == j.end() || !x->is_number() || !y->is_number())
        throw Bad{where + " needs numbers x and y"};
    const double px = x->get<double>(), py = y->get<double>();
    if (!(std::abs(px) <= kMaxPixels && std::abs(py) <= kMaxPixels))
        throw Bad{where + ": x and y are out of range (at most " + std::to_string(int(kMaxPixels)) +
                  " pixels)"};
    return {static_cast<float>(px), static_cast<float>(py)};
}

// The name passed in is a fallback, the array index or the object key; a "filename" string
// replaces it. Only the rectangle is required: the other members keep ParsedFrame's defaults when
// absent.
ParsedFrame Frame(const Json& f, std::string name, const std::string& where) {
    if (!f.is_object()) throw Bad{where + " is not an object"};
    ParsedFrame out;
    out.name = std::move(name);
    if (auto it = f.find("filename"); it != f.end()) {
        if (!it->is_string()) throw Bad{where + ": \"filename\" is not a string"};
        out.name = it->get<std::string>();
    }
    auto rect = f.find("frame");
    if (rect == f.end() || !rect->is_object()) throw Bad{where + " has no \"frame\" rectangle"};
    out.rect = {Int(*rect, "x", where + ".frame"), Int(*rect, "y", where + ".frame"),
                Int(*rect, "w", where + ".frame"), Int(*rect, "h", where + ".frame")};
    if (out.rect.x < 0 || out.rect.y < 0 || out.rect.w <= 0 || out.rect.h <= 0)
        throw Bad{where + ": the frame rectangle is empty or negative"};
    if (auto it = f.find("duration"); it != f.end()) {
        if (!it->is_number() || !(it->get<double>() >= 0 && it->get<double>() <= kMaxDurationMs))
            throw Bad{where + ": \"duration\" is not a number of milliseconds (at most an hour)"};
        // Rounds to the nearest millisecond: 33.4 gives 33 and 99.5 gives 100. Adding a half and
        // truncating is enough because the value is known not to be negative.
        out.durationMs = static_cast<int>(it->get<double>() + 0.5);
    }
    if (auto it = f.find("pivot"); it != f.end()) {
        out.pivot = Point(*it, where + ".pivot");
        out.hasPivot = true;
    }
    if (auto it = f.find("points"); it != f.end()) {
        if (!it->is_object()) throw Bad{where + ": \"points\" is not an object"};
        for (auto& [key, value] : it->items())
            out.points[key] = Point(value, where + ".points." + key);
    }
    return out;
}

} // namespace

bool ParseSheetJson(const std::string& text, ParsedSheet& out, std::string& error) {
    out = {};
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    try {
        if (!root.is_object()) throw Bad{"the top level is not an object"};
        auto frames = root.find("frames");
        if (frames == root.end()) throw Bad{"no \"frames\""};
        // Both forms must fill out.frames in file order, since tags refer to frames by index;
        // ordered_json keeps an object's keys in that order.
        if (frames->is_array()) {
            size_t i = 0;
            for (const Json& f : *frames) {
                out.frames.push_back(Frame(f, std::to_string(i), "frames[" + std::to_string(i) + "]"));
                ++i;
            }
        } else if (frames->is_object()) {
            // Aseprite's hash form: the frame names are the keys.
            for (auto& [key, value] : frames->items())
                out.frames.push_back(Frame(value, key, "frames." + key));
        } else {
            throw Bad{"\"frames\" is neither an array nor an object"};
        }
        // Tags are optional: a "meta" or "frameTags" that is missing or of another type is passed
        // over, but one bad tag in the list fails the whole sheet.
        if (auto meta = root.find("meta"); meta != root.end() && meta->is_object()) {
            if (auto tags = meta->find("frameTags"); tags != meta->end() && tags->is_array()) {
                for (const Json& t : *tags) {
                    std::string where = "meta.frameTags";
                    if (!t.is_object() || !t.contains("name") || !t["name"].is_string())
                        throw Bad{where + ": a tag without a name"};
                    FrameTag tag;
                    tag.name = t["name"].get<std::string>();
                    where += " \"" + tag.name + "\"";
                    tag.from = Int(t, "from", where);
                    tag.to = Int(t, "to", where);
                    if (t.contains("direction") && t["direction"].is_string())
                        tag.direction = t["direction"].get<std::string>();
                    // Both ends are inclusive: with 4 frames, 0..3 and 2..2 pass, while 0..4 and
                    // 3..1 throw.
                    if (tag.from < 0 || tag.to < tag.from || tag.to >= static_cast<int>(out.frames.size()))
                        throw Bad{where + ": frames " + std::to_string(tag.from) + ".." +
                                  std::to_string(tag.to) + " are not in the sheet"};
                    out.tags.push_back(std::move(tag));
                }
            }
        }
    } catch (const Bad& b) {
        out = {};
        error = b.what;
        return false;
    } catch (const Json::exception& e) {
        out = {};
        error = e.what();
        return false;
    }
    return true;
}

} // namespace qm::render_detail
