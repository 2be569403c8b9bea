// The one file of the content loader that parses JSON.
#include "engine/content/TiledMap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/ResourcePath.h"

namespace qm {
namespace {

using json = nlohmann::json;

std::string Quote(const std::string& s) {
    return resource_path::Quote(s);
}

// A value for an error line: numbers, booleans and (cut) strings as written, arrays and
// objects as [...] and {...} (they may be huge, or nested deeper than is safe to print).
std::string Shown(const json& v) {
    if (v.is_array()) return v.empty() ? "[]" : "[...]";
    if (v.is_object()) return v.empty() ? "{}" : "{...}";
    if (v.is_string()) return Quote(v.get_ref<const std::string&>());
    // dump() would write such a number as null, which hides what is wrong with it.
    if (v.is_number_float() && !std::isfinite(v.get<double>())) return "a number too large to hold";
    return v.dump();
}

// A limit for an error line: whole numbers without a fraction.
std::string Figure(double d) {
    // The bound keeps the cast within long long. 4096 shows as "4096", where to_string on the
    // double would give "4096.000000"; 0.5 takes the %g path.
    if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

// Whether arrays and objects in JSON text nest at most `limit` deep; `line` tells where
// they go deeper. Read before parsing, so that nothing deeper is ever built.
bool NestsAtMost(const std::string& text, int limit, int& line) {
    // Counts brackets and is no parser: mismatched or misplaced ones are left for the JSON parser
    // to report.
    int depth = 0;
    line = 1;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') ++line;
        if (inString) {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string and expose the brackets after it.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 2, "[[1]]" passes and "[[[" stops at the third bracket.
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            // Goes below zero on a stray closing bracket. What follows may then nest deeper than
            // the count says, but the parser stops with an error at that bracket and does not
            // build it.
            --depth;
        }
    }
    return true;
}

std::string TooDeep(int line) {
    return "its JSON nests more than " + std::to_string(kTiledMaxJsonDepth) + " levels deep (line " +
           std::to_string(line) + ")";
}

// The folders a map and its tilesets may lie in: those given, else the map's own.
std::vector<std::string> RootsOf(const std::string& mapPath, const std::vector<std::string>& roots) {
    if (!roots.empty()) return roots;
    // "content/scenes/A.tmj" gives "content/scenes"; plain "A.tmj" has no parent folder and gives
    // ".".
    std::string dir = std::filesystem::path(mapPath).parent_path().string();
    return {dir.empty() ? std::string(".") : dir};
}

// Reads optional members, reporting those that are present with the wrong kind of value.
class Members {
  public:
    // Keeps references to the JSON value and to the error list, so it must not outlive either;
    // `where` is its own copy.
    Members(const json& j, std::string where, std::vector<std::string>& errors)
        : j_(j), where_(std::move(where)), errors_(errors) {}

    // A null member counts as missing, so the default applies without an error. contains() has to
    // come before the lookup, because operator[] on a const value requires that the key exists.
    bool Has(const char* key) const { return j_.is_object() && j_.contains(key) && !j_[key].is_null(); }

    std::string String(const char* key, std::string def = {}) {
        if (!Has(key)) return def;
        if (j_[key].is_string()) return j_[key].get<std::string>();
        Wrong(key, "text");
        return def;
    }
    // A number from lo to hi (finite), or def with an error naming the member.
    double Number(const char* key, double def, double lo, double hi) {
        if (!Has(key)) return def;
        const json& v = j_[key];
        if (!v.is_number()) {
            Wrong(key, "number");
            return def;
        }
        double d = v.get<double>();
        if (std::isfinite(d) && d >= lo && d <= hi) return d;
        OutOfRange(key, v, "a number", lo, hi);
        return def;
    }
    // The range is checked on the double before narrowing, so a value like 1e300 is reported and
    // never cast to float.
    float Float(const char* key, float def, double lo, double hi) {
        return static_cast<float>(Number(key, def, lo, hi));
    }
    // A whole number from lo to hi, or def with an error naming the member.
    int Int(const char* key, int def, int lo, int hi) {
        if (!Has(key)) return def;
        const json& v = j_[key];
        // Tests the value and not the way it is written, so 16.0 is accepted like 16. 16.5 is
        // reported as the wrong kind, a whole number outside lo..hi as out of range.
        if (!v.is_number() || std::floor(v.get<double>()) != v.get<double>()) {
            Wrong(key, "whole number");
            return def;
        }
        double d = v.get<double>();
        // The cast comes after the range check, because casting a double that does not fit an int
        // is undefined.
        if (d >= lo && d <= hi) return static_cast<int>(d);
        OutOfRange(key, v, "a whole number", lo, hi);
        return def;
    }
    bool Bool(const char* key, bool def) {
        if (!Has(key)) return def;
        if (j_[key].is_boolean()) return j_[key].get<bool>();
        Wrong(key, "true or false");
        return def;
    }
    // Null both for a missing member and for one of the wrong kind; only the second leaves an
    // error. The pointer leads into the JSON value and lives as long as that does.
    const json* Array(const char* key) {
        if (!Has(key)) return nullptr;
        if (j_[key].is_array()) return &j_[key];
        Wrong(key, "array");
        return nullptr;
    }
    // Inside this class the method's name hides the type, hence qm::Color in the signature. In
    // front of :: functions are ignored, so Color::Parse still finds the type.
    bool Color(const char* key, qm::Color& out) {
        if (!Has(key)) return false;
        std::string text = String(key);
        // Empty text is also what String returns after reporting a wrong kind, so no second error
        // is added. Either way the caller is told that there is no colour.
        if (text.empty()) return false;
        if (Color::Parse(text.c_str(), out, true)) return true;
        errors_.push_back(where_ + ": " + Quote(key) + " is " + Quote(text) +
                          ", not a colour \"#RRGGBB\" or \"#AARRGGBB\"");
        return false;
    }

  private:
    void OutOfRange(const char* key, const json& v, const char* what, double lo, double hi) {
        errors_.push_back(where_ + ": " + Quote(key) + " is " + Shown(v) + "; it must be " + what + " from " +
                          Figure(lo) + " to " + Figure(hi));
    }
    void Wrong(const char* key, const char* wanted) {
        errors_.push_back(where_ + ": " + Quote(key) + " should be a " + wanted);
    }
    const json& j_;
    std::string where_;
    std::vector<std::string>& errors_;
};

// Tiled properties: [{"name": ..., "type": ..., "value": ...}, ...].
void ReadProperties(const json& owner, const std::string& where, std::vector<Property>& out,
                    std::vector<std::string>& errors) {
    // Having no properties is normal and reports nothing. Further down, a bad entry is reported
    // and skipped while the others are still read.
    if (!owner.contains("properties") || owner["properties"].is_null()) return;
    const json& list = owner["properties"];
    if (!list.is_array()) {
        errors.push_back(where + ": \"properties\" is not a list (save the map with a newer Tiled)");
        return;
    }
    for (const json& p : list) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
            errors.push_back(where + ": a property without a name");
            continue;
        }
        std::string name = p["name"].get<std::string>();
        // A property without a type, or with one that is not text, is read as a string.
        std::string type =
            p.contains("type") && p["type"].is_string() ? p["type"].get<std::string>() : "string";
        // A missing value is read as JSON null. None of the kind checks below accepts null, so it
        // ends in the error for a bad value.
        static const json kNone;
        const json& value = p.contains("value") ? p["value"] : kNone;
        std::string prefix = where + ": property " + Quote(name) + ": ";
        Property prop{name, {}};
        bool ok = true;
        if (type == "bool") {
            ok = value.is_boolean();
            if (ok) prop.value = PropertyValue::Bool(value.get<bool>());
        } else if (type == "int") {
            // The kind is tested first, so get<double>() runs only on a number. Unlike
            // Members::Int this refuses 3.0, which the JSON library stores as a float.
            ok = value.is_number_integer() && std::fabs(value.get<double>()) <= kTiledMaxPropertyNumber;
            if (ok) prop.value = PropertyValue::Int(value.get<long long>());
        } else if (type == "float") {
            ok = value.is_number() && std::isfinite(value.get<double>()) &&
                 std::fabs(value.get<double>()) <= kTiledMaxPropertyNumber;
            if (ok) prop.value = PropertyValue::Float(value.get<double>());
        } else if (type == "string" || type == "file") {
            ok = value.is_string();
            if (ok) prop.value = PropertyValue::String(value.get<std::string>());
        } else if (type == "color") {
            qm::Color c;
            ok = value.is_string() && Color::Parse(value.get<std::string>().c_str(), c, true);
            if (ok) prop.value = PropertyValue::MakeColor(c);
        } else if (type == "object") {
            // Compared as a double, which holds each int exactly, so a huge number is refused
            // before the cast to int could change it. 0 passes and stands for no object.
            ok = value.is_number_integer() && value.get<double>() >= 0 && value.get<double>() <= INT_MAX;
            if (ok) prop.value = PropertyValue::ObjectRef(static_cast<int>(value.get<long long>()));
        } else if (type == "class") {
            errors.push_back(prefix + "class properties are not supported; use one property per field");
            continue;
        } else {
            errors.push_back(prefix + "unknown property type " + Quote(type));
            continue;
        }
        if (!ok) {
            const std::string range =
                " from " + Figure(-kTiledMaxPropertyNumber) + " to " + Figure(kTiledMaxPropertyNumber);
            errors.push_back(prefix + "the value " + Shown(value) + " is not " +
                             (type == "int"     ? "a whole number" + range
                              : type == "float" ? "a number" + range
                                                : "a valid " + type));
            continue;
        }
        // A later property of the same name replaces an earlier one.
        auto same = std::find_if(out.begin(), out.end(), [&](const Property& q) { return q.name == name; });
        // Replacing in place keeps names unique and the first one's position: a=1, b=2, a=3 gives
        // a=3, b=2.
        if (same != out.end())
            *same = std::move(prop);
        else
            out.push_back(std::move(prop));
    }
}

std::string SheetFromImage(const std::string& image) {
    namespace fs = std::filesystem;
    if (image.empty()) return {};
    std::string generic = fs::path(image).generic_string();
    size_t at = generic.rfind("sprites/");
    // "sprites" must be a whole folder name: "oldsprites/a.png" does not match and falls through
    // to the bare file name "a".
    if (at != std::string::npos && (at == 0 || generic[at - 1] == '/')) {
        std::string rest = generic.substr(at + 8);
        // Only the last extension is dropped: "Tiles/a.b.png" after the folder gives "Tiles/a.b".
        return (fs::path(rest).parent_path() / fs::path(rest).stem()).generic_string();
    }
    return fs::path(generic).stem().string();
}

// Fills `ts` from a tileset's JSON, whether embedded in the map or read from its own file.
// ts.firstGid must be set before the call, because the limits for the tile count and the tile ids
// are worked out from it.
void ReadTilesetBody(const json& j, const std::string& where, TiledTileset& ts,
                     std::vector<std::string>& errors) {
    Members m(j, where, errors);
    ts.name = m.String("name");
    ts.image = m.String("image");
    // Each bad number below adds an error, so an unchanged count shows that all eight were
    // accepted. Errors in the name, image, properties or tiles fall outside this window and do not
    // stop the tileset from counting as loaded.
    const int before = static_cast<int>(errors.size());
    ts.imageWidth = m.Int("imagewidth", 0, 0, kTiledMaxImagePixels);
    ts.imageHeight = m.Int("imageheight", 0, 0, kTiledMaxImagePixels);
    ts.columns = m.Int("columns", 0, 0, kTiledMaxImagePixels);
    // The last tile's gid is firstGid + count - 1 and must not pass kTiledMaxGid. A firstGid of 1
    // allows kTiledMaxGid tiles, a firstGid of 11 ten fewer.
    ts.tileCount = m.Int("tilecount", 0, 0, kTiledMaxGid - ts.firstGid + 1);
    ts.tileWidth = m.Int("tilewidth", 0, 0, kTiledMaxImagePixels);
    ts.tileHeight = m.Int("tileheight", 0, 0, kTiledMaxImagePixels);
    ts.margin = m.Int("margin", 0, 0, kTiledMaxImagePixels);
    ts.spacing = m.Int("spacing", 0, 0, kTiledMaxImagePixels);
    const bool numbersOk = static_cast<int>(errors.size()) == before;
    ReadProperties(j, where, ts.properties, errors);
    // A first value from the image path; a "sheet" property in the loop below replaces it, so this
    // has to run before the loop.
    ts.sheet = SheetFromImage(ts.image);
    for (const Property& p : ts.properties) {
        if (p.name == "sheet" && p.value.type == PropertyValue::Type::String)
            ts.sheet = p.value.text;
        else if (p.name == "frame" && p.value.type == PropertyValue::Type::String)
            ts.frame = p.value.text;
    }
    // The picture is only ever loaded as a sheet, by its resource path.
    if (std::string why; !ts.sheet.empty() && !resource_path::IsSafe(ts.sheet, &why)) {
        // Runs after the loop, so it covers a name worked out from the image as well as one given
        // by the property.
        errors.push_back(where + ": the sprite sheet " + resource_path::Quote(ts.sheet) +
                         " is refused: " + why);
        // Left empty, the name is not loaded later; TilesetPicture then reports a tileset without
        // a sheet if a layer draws from it.
        ts.sheet.clear();
    }
    if (const json* tiles = m.Array("tiles")) {
        for (const json& t : *tiles) {
            if (!t.is_object() || !t.contains("id") || !t["id"].is_number_integer()) {
                errors.push_back(where + ": a tile without an id");
                continue;
            }
            // With 64 tiles the ids run from 0 to 63. When the count is missing or 0, the only
            // bound is that firstGid + id stays within kTiledMaxGid.
            const int lastId = ts.tileCount > 0 ? ts.tileCount - 1 : kTiledMaxGid - ts.firstGid;
            // Compared as doubles before the conversion to int, so an id too large for an int is
            // reported instead of turning into another id.
            if (t["id"].get<double>() < 0 || t["id"].get<double>() > lastId) {
                errors.push_back(where + ": a tile's \"id\" is " + Shown(t["id"]) +
                                 "; it must be from 0 to " + std::to_string(lastId));
                continue;
            }
            int id = t["id"].get<int>();
            std::string tileWhere = where + ": tile " + std::to_string(id);
            Members tm(t, tileWhere, errors);
            TiledTileset::Tile tile;
            tile.cls = tm.String("class");
            if (tile.cls.empty()) tile.cls = tm.String("type");
            ReadProperties(t, tileWhere, tile.properties, errors);
            // Only tiles with a class or properties are stored, so a lookup that finds nothing in
            // `tiles` is normal for a valid tile.
            if (!tile.cls.empty() || !tile.properties.empty()) ts.tiles[id] = std::move(tile);
        }
    }
    // A tileset with a number out of range draws nothing (its tiles read as in no tileset).
    ts.loaded = numbersOk;
}

// Adds an entry to map.tilesets for each reference with a usable firstgid, even when its file is
// refused or cannot be read. Such an entry still claims its gids, so TilesetFor does not hand them
// to the tileset before it.
void ReadTileset(const json& ref, const std::string& mapPath, const std::vector<std::string>& roots,
                 TiledMap& map, std::vector<std::string>& errors) {
    TiledTileset ts;
    Members m(ref, mapPath + ": tileset", errors);
    if (!m.Has("firstgid")) {
        errors.push_back(mapPath + ": a tileset without a valid \"firstgid\"");
        return;
    }
    // 0 lies outside the allowed range, so getting it back means that Int has already reported the
    // value.
    ts.firstGid = m.Int("firstgid", 0, 1, kTiledMaxGid);
    if (ts.firstGid <= 0) return; // reported
    std::string source = m.String("source");
    if (source.empty()) {
        // Embedded in the map.
        ReadTilesetBody(ref, mapPath + ": tileset " + Quote(m.String("name")), ts, errors);
        map.tilesets.push_back(std::move(ts));
        return;
    }
    std::string where = mapPath + ": tileset " + resource_path::Quote(source);
    std::string why;
    // The file name comes out of the map, so it is resolved from the map's place and held to the
    // roots before anything is opened.
    if (!resource_path::ResolveBeside(mapPath, source, roots, ts.source, &why)) {
        errors.push_back(where + ": refused: " + why);
        ts.source.clear();
        map.tilesets.push_back(std::move(ts));
        return;
    }
    std::string text;
    if (!resource_path::ReadFile(ts.source, resource_path::kMaxMapFileBytes, text, &why)) {
        errors.push_back(where + ": cannot open " + ts.source + ": it " + why);
        map.tilesets.push_back(std::move(ts));
        return;
    }
    if (int line = 0; !NestsAtMost(text, kTiledMaxJsonDepth, line)) {
        errors.push_back(where + ": " + ts.source + " is refused: " + TooDeep(line));
        map.tilesets.push_back(std::move(ts));
        return;
    }
    // With exceptions off, bad JSON gives a discarded value, which the next test catches; the
    // error then names the file without the parser's own message.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        errors.push_back(where + ": " + ts.source + " is not a JSON tileset");
        map.tilesets.push_back(std::move(ts));
        return;
    }
    // A missing type is accepted; only a type that says something else is refused.
    if (j.contains("type") && j["type"].is_string() && j["type"] != "tileset") {
        errors.push_back(where + ": " + ts.source + " is not a tileset (its type is " + Shown(j["type"]) +
                         ")");
        map.tilesets.push_back(std::move(ts));
        return;
    }
    ReadTilesetBody(j, where, ts, errors);
    map.tilesets.push_back(std::move(ts));
}

// What the whole map has used of its limits; each limit is reported once.
struct Budget {
    // One Budget serves the whole map: group levels pass on the same pointer, so nested layers
    // draw on the same totals. The flags remember that a limit has been reported.
    size_t cells = 0, objects = 0, copiedBytes = 0;
    bool layersFull = false, cellsFull = false, objectsFull = false, copiesFull = false;
};

// An estimate of what one copy of the list costs: the structs plus the lengths of their names and
// texts, without spare capacity or allocator overhead.
size_t PropertyBytes(const std::vector<Property>& props) {
    size_t n = 0;
    for (const Property& p : props)
        n += sizeof(Property) + p.name.size() + p.value.text.size();
    return n;
}

// What a layer takes over from the groups around it, already combined. Each group works its own
// values in and passes the result down, so a layer looks only one level up and never walks the
// whole chain.
struct Inherited {
    Budget* budget = nullptr;
    // Index of the enclosing group in map.layers; -1 at the top level, which is where
    // InheritedProperties ends its walk.
    int parent = -1;
    int depth = 0; // how many groups enclose the layers
    bool tilesetsRead = true;
    std::string path;
    bool visible = true;
    float opacity = 1;
    Color tint{};
    Vec2 offset;
    Vec2 parallax{1, 1};
};

// Reads a gid: a whole number from 0 to 2^32 - 1.
bool ReadGid(const json& v, uint32_t& gid) {
    // The flip bits are still in the result; callers mask them off.
    if (!v.is_number_integer()) return false;
    // The JSON library stores parsed whole numbers as unsigned unless they are negative, so each
    // kind is read in its own type. Reading a very large unsigned one as int64_t could make it
    // look negative.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > 0xFFFFFFFFull) return false;
        gid = static_cast<uint32_t>(u);
        return true;
    }
    int64_t i = v.get<int64_t>();
    if (i < 0 || i > 0xFFFFFFFFll) return false;
    gid = static_cast<uint32_t>(i);
    return true;
}

// `tilesetsRead`: false when a tileset of the map was left out (reported), so that its
// tiles are not reported again as in no tileset.
void ReadTileData(const json& j, const std::string& where, const TiledMap& map, bool tilesetsRead,
                  Budget& budget, TiledLayer& layer, std::vector<std::string>& errors) {
    // Leaves layer.gids either empty or with exactly width x height entries. Each error that makes
    // the layer unreadable ends with it empty, and SceneBuilder skips such a layer.
    Members m(j, where, errors);
    if (m.Has("chunks")) {
        errors.push_back(where + ": the layer is infinite (chunks); the loader reads finite maps only");
        return;
    }
    const size_t before = errors.size();
    layer.width = m.Int("width", 0, 1, kTiledMaxMapTiles);
    layer.height = m.Int("height", 0, 1, kTiledMaxMapTiles);
    // Catches only values of the wrong kind or out of range. A missing width or height reads as 0
    // without an error and is caught by the size check further down.
    if (errors.size() != before) return;
    // These texts come from the file and go into an error line, so they are cut after 32 bytes.
    auto shortly = [](std::string text) { return text.size() > 32 ? text.substr(0, 32) + "..." : text; };
    std::string encoding = shortly(m.String("encoding", "csv"));
    std::string compression = shortly(m.String("compression"));
    if (encoding != "csv") {
        errors.push_back(where + ": tile data is " + encoding + "-encoded" +
                         (compression.empty() ? std::string() : " and " + compression + "-compressed") +
                         ", which the loader does not read; save the map with the tile layer format CSV");
        return;
    }
    if (!m.Has("data") || !j["data"].is_array()) {
        errors.push_back(where + ": tile data is missing or not an array of numbers");
        return;
    }
    const json& data = j["data"];
    // Both factors are widened to size_t before multiplying, so the product is not worked out in
    // int. The max with 0 keeps a negative value from becoming a huge unsigned one.
    size_t cells =
        static_cast<size_t>(std::max(0, layer.width)) * static_cast<size_t>(std::max(0, layer.height));
    if (cells > kTiledMaxLayerCells) {
        errors.push_back(where + ": is " + std::to_string(layer.width) + " x " +
                         std::to_string(layer.height) + " tiles; a layer holds at most " +
                         std::to_string(kTiledMaxLayerCells));
        return;
    }
    // A size of 3 x 2 needs exactly 6 entries. The loop below depends on this, as it reads data[i]
    // and writes gids[i] with the same index.
    if (layer.width <= 0 || layer.height <= 0 || data.size() != cells) {
        errors.push_back(where + ": has " + std::to_string(data.size()) + " tiles for a size of " +
                         std::to_string(layer.width) + " x " + std::to_string(layer.height));
        return;
    }
    // A layer that goes over is not added to the total, so a smaller one after it can still fit.
    if (budget.cells + cells > kTiledMaxMapCells) {
        if (!budget.cellsFull)
            errors.push_back(where + ": the map's tile layers hold more than " +
                             std::to_string(kTiledMaxMapCells) +
                             " tiles with this one; it is not read (nor any later layer that goes over)");
        budget.cellsFull = true;
        return;
    }
    budget.cells += cells;
    layer.gids.assign(cells, 0);
    layer.flips.assign(cells, 0);
    int unknown = 0;
    std::string firstUnknown;
    for (size_t i = 0; i < cells; ++i) {
        uint32_t raw = 0;
        if (!ReadGid(data[i], raw)) {
            errors.push_back(where + ": tile " + std::to_string(i) + " is " + Shown(data[i]) +
                             ", not a tile id");
            // One unreadable cell drops the whole layer, since empty lists are the sign for that.
            // Its cells stay counted in the budget.
            layer.gids.clear();
            layer.flips.clear();
            return;
        }
        // Tile 5 with the horizontal flip bit set gives gid 5 and flips 1. The three flips are
        // stored as 1, 2 and 4, so horizontal and diagonal together give 5.
        uint32_t gid = raw & ~kTiledFlipBits;
        layer.gids[i] = gid;
        layer.flips[i] =
            static_cast<uint8_t>(((raw & kTiledFlipHorizontal) ? 1 : 0) |
                                 ((raw & kTiledFlipVertical) ? 2 : 0) | ((raw & kTiledFlipDiagonal) ? 4 : 0));
        if (gid != 0 && !map.TilesetFor(gid)) {
            // Only the first such tile is described and the others are counted, which keeps it to
            // one error for the layer. In a layer 10 tiles wide, index 23 is column 3, row 2.
            if (unknown++ == 0)
                firstUnknown = "tile " + std::to_string(gid) + " at column " +
                               std::to_string(i % static_cast<size_t>(layer.width)) + ", row " +
                               std::to_string(i / static_cast<size_t>(layer.width));
            // Becomes an empty cell, so later steps neither draw it nor make it solid.
            layer.gids[i] = 0;
        }
    }
    if (unknown > 0 && tilesetsRead)
        errors.push_back(where + ": " + firstUnknown + " is in no tileset" +
                         (unknown > 1 ? " (and " + std::to_string(unknown - 1) + " more)" : std::string()));
}

// (1, 0) turned by 90 degrees gives (0, 1), a step down in Tiled's coordinates.
Vec2 Rotate(Vec2 v, float degreesClockwise) {
    // Tiled's y points down, so the usual matrix turns clockwise on screen.
    float r = degreesClockwise * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Finds the anchor in pixels from the object's Tiled origin, turns it along with the object and
// only then flips y into world units. A rectangle of 16 x 32 at (32, 48), without rotation or
// layer offset, has its anchor at (8, 16), so it stands at pixel (40, 64), which is world (2.5,
// -4), with size (1, 2).
void Place(TiledObject& o, Vec2 layerOffset) {
    Vec2 anchor;
    switch (o.shape) {
    case TiledObject::Shape::Rectangle:
    case TiledObject::Shape::Ellipse:
        anchor = {o.width / 2, o.height / 2};
        break;
    case TiledObject::Shape::Tile:
        // Tiled places a tile object by its bottom left corner, so half the width alone reaches
        // the bottom centre.
        anchor = {o.width / 2, 0};
        break;
    default:
        break;
    }
    Vec2 px = Vec2{o.x, o.y} + Rotate(anchor, o.rotation) + layerOffset;
    // Removes the tiny remainders that sin and cos leave, and also turns -0 into 0: an object at y
    // 0 would otherwise get -0 from the change of sign.
    auto tidy = [](float v) { return std::fabs(v) < 1e-6f ? 0.f : v; };
    o.position = {tidy(px.x / kTiledTileSize), tidy(-px.y / kTiledTileSize)};
    // The sign changes because y is flipped; 0 is handled apart so that it does not become -0.
    o.worldRotation = o.rotation == 0 ? 0.f : -o.rotation;
    o.size = {o.width / kTiledTileSize, o.height / kTiledTileSize};
}

// Reads one object and appends it to `layer`. An early return leaves the object out; the other
// errors keep it and leave the faulty part at its default. `offset` is the layer's offset with
// those of its groups already added.
void ReadObject(const json& j, const std::string& mapPath, const TiledMap& map, int layerIndex, Vec2 offset,
                Budget& budget, TiledLayer& layer, std::vector<std::string>& errors) {
    if (budget.objects >= kTiledMaxObjects) {
        if (!budget.objectsFull)
            errors.push_back(mapPath + ": layer " + Quote(layer.path) + ": the map has more than " +
                             std::to_string(kTiledMaxObjects) + " objects; the rest are not read");
        budget.objectsFull = true;
        return;
    }
    // Counted before the object is checked, so the limit covers objects that turn out unusable as
    // well.
    ++budget.objects;
    TiledObject o;
    o.layer = layerIndex;
    if (!j.is_object()) {
        errors.push_back(mapPath + ": layer " + Quote(layer.path) + ": an object that is not a JSON object");
        return;
    }
    // The error prefix is made from the id, name and class, so these are read first, into a list
    // of their own. Whatever goes wrong with them becomes a single line once the prefix exists.
    std::vector<std::string> local;
    {
        Members quiet(j, mapPath, local);
        o.id = quiet.Int("id", 0, 0, INT_MAX);
        o.name = quiet.String("name");
        o.cls = quiet.String("class");
        if (o.cls.empty()) o.cls = quiet.String("type");
    }
    std::string where = DescribeTiledObject(mapPath, o);
    Members m(j, where, errors);
    if (!local.empty()) errors.push_back(where + ": the id, name or class has the wrong kind of value");
    // An object whose place, size or turn is out of range is left out (its first such
    // member reported).
    const struct {
        const char* key;
        // A reference into `o`, so the loop below writes straight to the object's members.
        float& value;
        double lo, hi;
    } numbers[] = {{"x", o.x, -kTiledMaxCoordinate, kTiledMaxCoordinate},
                   {"y", o.y, -kTiledMaxCoordinate, kTiledMaxCoordinate},
                   {"width", o.width, 0, kTiledMaxCoordinate},
                   {"height", o.height, 0, kTiledMaxCoordinate},
                   {"rotation", o.rotation, -360, 360}};
    for (const auto& n : numbers) {
        const size_t before = errors.size();
        // A missing member reads as 0 and is no error.
        n.value = m.Float(n.key, 0, n.lo, n.hi);
        if (errors.size() != before) return;
    }
    o.visible = m.Bool("visible", true);
    if (m.Has("template"))
        errors.push_back(where + ": uses the object template " + Quote(m.String("template")) +
                         ", which the loader does not read; detach it in Tiled");
    // Tested first, so a gid decides the shape whatever other shape members the object has. If the
    // gid cannot be read, the object is kept with its default shape.
    if (m.Has("gid")) {
        uint32_t raw = 0;
        if (!ReadGid(j["gid"], raw)) {
            errors.push_back(where + ": \"gid\" is not a tile id");
        } else {
            o.shape = TiledObject::Shape::Tile;
            // Stored without the flip bits, because TilesetFor and the tile lookup below need the
            // plain id.
            o.gid = raw & ~kTiledFlipBits;
            o.flipHorizontal = (raw & kTiledFlipHorizontal) != 0;
            o.flipVertical = (raw & kTiledFlipVertical) != 0;
        }
    } else if (m.Bool("point", false)) {
        o.shape = TiledObject::Shape::Point;
    } else if (m.Bool("ellipse", false)) {
        o.shape = TiledObject::Shape::Ellipse;
    } else if (m.Has("polygon") || m.Has("polyline")) {
        o.shape = m.Has("polygon") ? TiledObject::Shape::Polygon : TiledObject::Shape::Polyline;
        const char* key = m.Has("polygon") ? "polygon" : "polyline";
        if (const json* pts = m.Array(key)) {
            for (const json& p : *pts) {
                auto coordinate = [&](const char* axis, float& out) {
                    if (!p.is_object() || !p.contains(axis) || !p[axis].is_number()) return false;
                    double d = p[axis].get<double>();
                    out = static_cast<float>(d);
                    return std::isfinite(d) && std::fabs(d) <= kTiledMaxCoordinate;
                };
                Vec2 v;
                if (!coordinate("x", v.x) || !coordinate("y", v.y)) {
                    errors.push_back(where + ": " + Quote(key) +
                                     " has a point that is not two numbers from " +
                                     Figure(-kTiledMaxCoordinate) + " to " + Figure(kTiledMaxCoordinate));
                    // One bad point drops the whole outline, since the remaining points would form
                    // a different shape. The object itself stays.
                    o.points.clear();
                    break;
                }
                // Kept as read, in Tiled's pixels with y down; Place neither turns nor scales the
                // points.
                o.points.push_back(v);
            }
        }
    } else if (m.Has("text")) {
        o.shape = TiledObject::Shape::Text;
    }
    // A tile object takes its tile's class and properties unless it sets its own.
    std::vector<Property> own;
    ReadProperties(j, where, own, errors);
    if (o.shape == TiledObject::Shape::Tile) {
        if (const TiledTileset* ts = map.TilesetFor(o.gid)) {
            auto t = ts->tiles.find(static_cast<int>(o.gid) - ts->firstGid);
            if (t != ts->tiles.end()) {
                // The class is taken over even when the limit leaves no room for the properties;
                // only the property copies count towards it.
                if (o.cls.empty()) o.cls = t->second.cls;
                // Every tile object copies its tile's properties: the copies have a limit.
                const size_t bytes = PropertyBytes(t->second.properties);
                if (budget.copiedBytes + bytes <= kTiledMaxCopiedBytes) {
                    budget.copiedBytes += bytes;
                    o.properties = t->second.properties;
                } else if (!budget.copiesFull) {
                    budget.copiesFull = true;
                    errors.push_back(where + ": the tile objects copy more than " +
                                     std::to_string(kTiledMaxCopiedBytes >> 20) +
                                     " MiB of their tiles' properties; this one and later ones get none");
                }
            }
        } else if (o.gid != 0) {
            // The object is still added to the layer, with whatever class and properties it sets
            // itself.
            errors.push_back(where + ": tile " + std::to_string(o.gid) + " is in no tileset");
        }
    }
    // The object's own values go in after its tile's, so they win: "hp" 3 on the tile and 5 on the
    // object leave a single "hp" of 5.
    for (Property& p : own) {
        auto same = std::find_if(o.properties.begin(), o.properties.end(),
                                 [&](const Property& q) { return q.name == p.name; });
        if (same != o.properties.end())
            *same = std::move(p);
        else
            o.properties.push_back(std::move(p));
    }
    // Has to come after the shape is settled, because the shape decides the anchor.
    Place(o, offset);
    layer.objects.push_back(std::move(o));
}

// Flattens the tree of layers into map.layers, depth first. A group is added before the layers
// inside it, so a layer's parent index is smaller than its own, and InheritedProperties relies on
// that to end. The tilesets must be read and sorted before, as tile layers and tile objects look
// their gids up in them.
void ReadLayers(const json& list, const std::string& mapPath, const Inherited& up, TiledMap& map,
                std::vector<std::string>& errors) {
    for (const json& j : list) {
        if (!j.is_object()) {
            errors.push_back(mapPath + ": a layer that is not a JSON object");
            continue;
        }
        // Ends this level only. The levels above meet the same test at their next layer and stop
        // there, and the flag keeps the message to one.
        if (map.layers.size() >= kTiledMaxLayers) {
            if (!up.budget->layersFull)
                errors.push_back(mapPath + ": the map has more than " + std::to_string(kTiledMaxLayers) +
                                 " layers; the rest are not read");
            up.budget->layersFull = true;
            return;
        }
        TiledLayer layer;
        std::vector<std::string> quiet;
        // The full prefix needs the path, and the path needs the name, so the name is read with a
        // list that is thrown away; a name of the wrong kind reads as empty.
        layer.name = Members(j, mapPath, quiet).String("name");
        // Checked before the path is put together, because a path repeats the names of the groups
        // around the layer, and the layer and its error lines carry copies of it.
        if (layer.name.size() > kTiledMaxNameBytes) {
            errors.push_back(mapPath + ": layer " + Quote(layer.name) + ": its name is " +
                             std::to_string(layer.name.size()) + " bytes long; names are at most " +
                             std::to_string(kTiledMaxNameBytes) + "; the layer is not read");
            continue;
        }
        layer.path = up.path.empty() ? layer.name : up.path + "/" + layer.name;
        std::string where = mapPath + ": layer " + Quote(layer.path);
        Members m(j, where, errors);
        std::string type = m.String("type");
        if (type == "tilelayer")
            layer.type = TiledLayer::Type::Tiles;
        else if (type == "objectgroup")
            layer.type = TiledLayer::Type::Objects;
        else if (type == "group")
            layer.type = TiledLayer::Type::Group;
        else if (type == "imagelayer")
            layer.type = TiledLayer::Type::Image;
        else {
            // A missing type ends up here as empty text. Nothing inside the layer is read either.
            errors.push_back(where + ": unknown layer type " + Quote(type));
            continue;
        }
        layer.id = m.Int("id", 0, 0, INT_MAX);
        layer.parent = up.parent;
        layer.visibleSelf = m.Bool("visible", true);
        layer.opacitySelf = m.Float("opacity", 1, 0, 1);
        // One hidden group hides everything inside it, whatever the layer says. Opacities
        // multiply, so 0.5 inside 0.5 gives 0.25, while offsets add up.
        layer.visible = up.visible && layer.visibleSelf;
        layer.opacity = up.opacity * layer.opacitySelf;
        Color tint{};
        m.Color("tintcolor", tint);
        layer.tint = {up.tint.r * tint.r, up.tint.g * tint.g, up.tint.b * tint.b, up.tint.a * tint.a};
        layer.offset = up.offset + Vec2{m.Float("offsetx", 0, -kTiledMaxCoordinate, kTiledMaxCoordinate),
                                        m.Float("offsety", 0, -kTiledMaxCoordinate, kTiledMaxCoordinate)};
        layer.parallax = {up.parallax.x * m.Float("parallaxx", 1, -kTiledMaxParallax, kTiledMaxParallax),
                          up.parallax.y * m.Float("parallaxy", 1, -kTiledMaxParallax, kTiledMaxParallax)};
        // Each factor is within range by itself, but the product over nested groups may not be.
        if (std::fabs(layer.parallax.x) > kTiledMaxParallax ||
            std::fabs(layer.parallax.y) > kTiledMaxParallax) {
            errors.push_back(where + ": its parallax with its groups' is more than " +
                             Figure(kTiledMaxParallax));
            // The groups' combined value has already passed this same test one level up, so it is
            // in range.
            layer.parallax = up.parallax;
        }
        ReadProperties(j, where, layer.properties, errors);

        // An index is kept and not a reference, because reading a group's layers adds to
        // map.layers and may move its storage. The properties have to be read before this point,
        // since the entry is a copy of `layer`.
        int index = static_cast<int>(map.layers.size());
        map.layers.push_back(layer);
        switch (layer.type) {
        case TiledLayer::Type::Tiles:
            // A reference into map.layers is fine for this call, since ReadTileData adds no
            // layers; the same holds for ReadObject below.
            ReadTileData(j, where, map, up.tilesetsRead, *up.budget, map.layers[static_cast<size_t>(index)],
                         errors);
            break;
        case TiledLayer::Type::Objects:
            if (const json* objects = m.Array("objects"))
                for (const json& o : *objects)
                    ReadObject(o, mapPath, map, index, layer.offset, *up.budget,
                               map.layers[static_cast<size_t>(index)], errors);
            break;
        case TiledLayer::Type::Image:
            // The layer keeps its entry in map.layers, which SceneBuilder passes over.
            errors.push_back(where + ": image layers are not drawn; draw the picture as a tile layer");
            break;
        case TiledLayer::Type::Group: {
            const json* sub = m.Array("layers");
            // up.depth counts the groups around this one, so a layer lies inside at most
            // kTiledMaxGroupDepth groups, which also bounds the recursion. An empty group beyond
            // that is no error.
            if (sub && !sub->empty() && up.depth >= kTiledMaxGroupDepth) {
                errors.push_back(where + ": groups nest more than " + std::to_string(kTiledMaxGroupDepth) +
                                 " deep here; the layers inside are not read");
                break;
            }
            Inherited down;
            down.budget = up.budget;
            down.parent = index;
            down.depth = up.depth + 1;
            down.tilesetsRead = up.tilesetsRead;
            down.path = layer.path;
            down.visible = layer.visible;
            down.opacity = layer.opacity;
            down.tint = layer.tint;
            down.offset = layer.offset;
            down.parallax = layer.parallax;
            if (sub) ReadLayers(*sub, mapPath, down, map, errors);
            break;
        }
        }
    }
}

} // namespace

// Needs the tilesets in ascending order of firstGid: the last one that starts at or below the gid
// owns it. With starts at 1 and 101, gid 105 belongs to the second. Gid 0 gives null, since no
// tileset starts below 1.
const TiledTileset* TiledMap::TilesetFor(uint32_t gid) const {
    const TiledTileset* found = nullptr;
    for (const TiledTileset& ts : tilesets)
        if (gid >= static_cast<uint32_t>(ts.firstGid)) found = &ts;
    // A loaded tileset must really reach as far as the gid. One that did not load may have no
    // usable count, so it is returned as it is; callers have to check `loaded` before drawing from
    // it.
    if (found && found->loaded && !found->Contains(gid)) return nullptr;
    return found;
}

std::vector<const Property*> TiledMap::InheritedProperties(const TiledLayer& layer) const {
    // Collected from the innermost group outwards and then walked in reverse, so the nearest
    // group's properties come last and win when they are applied in order. The layer's own
    // properties are not included.
    std::vector<const TiledLayer*> groups;
    // A layer's group always comes before it, so the walk ends.
    for (int p = layer.parent; p >= 0 && static_cast<size_t>(p) < layers.size();
         p = layers[static_cast<size_t>(p)].parent)
        groups.push_back(&layers[static_cast<size_t>(p)]);
    std::vector<const Property*> out;
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        for (const Property& prop : (*g)->properties)
            out.push_back(&prop);
    return out;
}

// The pointers lead into the layers, in file order, and hold only while the map's layers stay
// unchanged.
std::vector<const TiledObject*> TiledMap::Objects() const {
    std::vector<const TiledObject*> out;
    for (const TiledLayer& l : layers)
        for (const TiledObject& o : l.objects)
            out.push_back(&o);
    return out;
}

// Walks all layers on each call and returns the first match, so for many lookups a table by id is
// the better choice, as SceneBuilder keeps one.
const TiledObject* TiledMap::FindObject(int id) const {
    for (const TiledLayer& l : layers)
        for (const TiledObject& o : l.objects)
            if (o.id == id) return &o;
    return nullptr;
}

std::string DescribeTiledObject(const std::string& mapPath, const TiledObject& o) {
    return mapPath + ": object " + std::to_string(o.id) + " " + Quote(o.name) + " (" + o.cls + ")";
}

// False means that the map cannot be used at all. Faults in parts of it go to `errors` while the
// result is still true, so a caller that wants a faultless map must check both.
bool ReadTiledMap(const std::string& path, TiledMap& out, std::vector<std::string>& errors,
                  const std::vector<std::string>& roots) {
    // ParseTiledMap resets this again; doing it here too means that an early refusal leaves no
    // data of an earlier map behind.
    out = TiledMap();
    out.path = path;
    std::vector<std::string> folders = RootsOf(path, roots);
    // Lying in one of the folders is enough, and it is tested before the file is opened.
    bool inside = std::any_of(folders.begin(), folders.end(),
                              [&](const std::string& root) { return resource_path::IsInside(root, path); });
    if (!inside) {
        errors.push_back(path + ": the map is refused: it lies outside the content folders");
        return false;
    }
    std::string text, why;
    if (!resource_path::ReadFile(path, resource_path::kMaxMapFileBytes, text, &why)) {
        errors.push_back(path + ": cannot open the map: it " + why);
        return false;
    }
    return ParseTiledMap(text, path, out, errors, roots);
}

// Works on text already in memory; `path` serves for the error lines and as the place from which
// tilesets are resolved. The tilesets are read and sorted before the layers that refer to them.
bool ParseTiledMap(const std::string& text, const std::string& path, TiledMap& out,
                   std::vector<std::string>& errors, const std::vector<std::string>& roots) {
    out = TiledMap();
    out.path = path;
    if (int line = 0; !NestsAtMost(text, kTiledMaxJsonDepth, line)) {
        errors.push_back(path + ": the map is refused: " + TooDeep(line));
        return false;
    }
    json j;
    try {
        // Parsed with exceptions on, unlike a tileset file, because the exception's text says what
        // is wrong and, for a syntax error, where.
        j = json::parse(text);
    } catch (const json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." → from "parse error";
        // "[json.exception.out_of_range.406] number overflow parsing '1e400'" → from "number".
        std::string what = e.what();
        size_t at = what.find("] ");
        errors.push_back(path + ": not a JSON map (" +
                         (at == std::string::npos ? what : what.substr(at + 2)) + ")");
        return false;
    }
    // For faults that make the whole map unusable; it returns false so that a check can report and
    // leave in one statement. Once the size fields are stored, problems only add to `errors` and
    // reading goes on.
    auto fail = [&](const std::string& why) {
        errors.push_back(path + ": " + why);
        return false;
    };
    if (!j.is_object()) return fail("not a Tiled map (the JSON is not an object)");
    if (j.contains("type") && j["type"].is_string() && j["type"] != "map")
        return fail("not a Tiled map (its type is " + Shown(j["type"]) + ")");
    for (const char* key : {"width", "height", "tilewidth", "tileheight"})
        if (!j.contains(key) || !j[key].is_number_integer() || j[key].get<double>() <= 0)
            return fail(std::string("not a Tiled map (\"") + key +
                        "\" is missing or not a positive whole number)");
    for (const char* key : {"width", "height"})
        if (j[key].get<double>() > kTiledMaxMapTiles)
            return fail(std::string("\"") + key + "\" is " + Shown(j[key]) + " tiles; maps are at most " +
                        std::to_string(kTiledMaxMapTiles) + " tiles wide and high");
    for (const char* key : {"tilewidth", "tileheight"})
        if (j[key].get<double>() != kTiledTileSize)
            return fail("the tiles are " + Shown(j["tilewidth"]) + " x " + Shown(j["tileheight"]) +
                        " px; the game's tiles are 16 x 16");
    if (!j.contains("layers") || !j["layers"].is_array())
        return fail("not a Tiled map (\"layers\" is missing or not a list)");
    // A missing orientation is accepted as orthogonal.
    if (j.contains("orientation") && j["orientation"] != "orthogonal")
        return fail("the map is " + Shown(j["orientation"]) + "; the loader reads orthogonal maps only");
    if (j.contains("infinite") && j["infinite"] == true)
        return fail("the map is infinite; save it with a fixed size (Map > Map Properties > Infinite off)");
    // The checks above make these conversions fit: width and height are whole numbers from 1 to
    // kTiledMaxMapTiles, and the tile size equals kTiledTileSize.
    out.width = j["width"].get<int>();
    out.height = j["height"].get<int>();
    out.tileWidth = j["tilewidth"].get<int>();
    out.tileHeight = j["tileheight"].get<int>();

    Members m(j, path, errors);
    // True only when the colour was parsed, so a faulty one is reported and the cameras keep their
    // own.
    out.hasBackgroundColor = m.Color("backgroundcolor", out.backgroundColor);
    ReadProperties(j, path + ": map", out.properties, errors);
    if (const json* tilesets = m.Array("tilesets")) {
        for (const json& ts : *tilesets) {
            if (!ts.is_object()) {
                errors.push_back(path + ": a tileset that is not a JSON object");
                continue;
            }
            ReadTileset(ts, path, RootsOf(path, roots), out, errors);
        }
        // TilesetFor depends on this order, and ReadLayers calls it for the tiles it reads, so the
        // sort has to come first. Being stable, it keeps file order between equal values.
        std::stable_sort(
            out.tilesets.begin(), out.tilesets.end(),
            [](const TiledTileset& a, const TiledTileset& b) { return a.firstGid < b.firstGid; });
    }
    Budget budget;
    Inherited top;
    top.budget = &budget;
    // A reference without a usable firstgid adds no entry, so fewer entries than references means
    // that one was left out. That fault is already reported, and its tiles would otherwise be
    // reported again in each layer that uses them.
    top.tilesetsRead =
        !m.Has("tilesets") || (j["tilesets"].is_array() && j["tilesets"].size() == out.tilesets.size());
    ReadLayers(j["layers"], path, top, out, errors);
    return true;
}

} // namespace qm
