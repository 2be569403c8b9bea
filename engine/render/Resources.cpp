/*
 * Turns resource paths into sprite sheets and single pictures, reading files below an ordered list
 * of roots and holding the results in one cache for the process. The sheet and picture loaders
 * look in that cache first; on a miss they search the roots, decode what they find and store the
 * result even when it failed, so a bad path costs one search and one error line. Changing the
 * roots empties the lookup maps but keeps the loaded objects alive, because callers hold plain
 * references to them.
 */
#include "engine/render/Resources.h"

#include "engine/core/ResourcePath.h"

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "SheetJson.h"
#include "engine/core/Log.h"
#include "engine/render/AnimatorGraph.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// The maps are keyed by the path as the caller wrote it. Values sit behind unique_ptr so an object
// keeps its address when it moves from a map to a retired list.
struct Cache {
    std::vector<std::string> roots;
    std::unordered_map<std::string, std::unique_ptr<SpriteSheet>> sheets;
    std::unordered_map<std::string, std::unique_ptr<Sprite>> images;
    // Sheets of earlier roots, kept so that what was handed out stays valid.
    std::vector<std::unique_ptr<SpriteSheet>> retiredSheets;
    std::vector<std::unique_ptr<Sprite>> retiredImages;
};

Cache& TheCache() {
    static Cache c;
    return c;
}

// The error_code overload makes a missing or unreadable path a plain false instead of an
// exception. Links are followed, so a link to a file counts as a file; that is why callers also
// check Escapes.
bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

using resource_path::Quote;

// Why a file found under a root may not be used (empty: it may).
std::string Escapes(const std::string& root, const fs::path& file) {
    if (Resources::IsInside(root, file.string())) return {};
    return file.string() + " lies outside the content folder " + root;
}

// Binary mode keeps the bytes as they are on disk. An empty file counts as read and gives an empty
// text.
bool ReadText(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return static_cast<bool>(in) || in.eof();
}

std::shared_ptr<Texture> LoadPng(const fs::path& file, std::string& error) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) {
        error = std::string("cannot read the picture: ") + IMG_GetError();
        return nullptr;
    }
    auto t = Texture::FromSurface(s, file.string());
    if (!t) error = "cannot convert the picture";
    return t;
}

// Fills the sheet, or returns false with the reason (the sheet is then left empty).
bool LoadSheetFrom(const fs::path& png, const fs::path& json, bool hasJson, SpriteSheet& sheet,
                   std::string& error, std::string& file) {
    render_detail::ParsedSheet parsed;
    if (hasJson) {
        // `file` names whatever is being worked on, so the caller's error line can point at it. It
        // changes to the picture below and back to the JSON for the frame checks.
        file = json.string();
        std::string text;
        if (!ReadText(json, text)) {
            error = "cannot read the file";
            return false;
        }
        if (!render_detail::ParseSheetJson(text, parsed, error)) return false;
    }
    file = png.string();
    // Reached with no picture only when the JSON exists, since LoadSheet skips a root that has
    // neither.
    if (!IsFile(png)) {
        error = "the picture is missing";
        return false;
    }
    std::shared_ptr<Texture> tex = LoadPng(png, error);
    if (!tex) return false;
    if (!hasJson) {
        sheet.Add(Sprite::FromTexture(tex));
        sheet.SetImage(Sprite::FromTexture(tex));
        return true;
    }
    file = json.string();
    // Frames are collected here first, so one bad frame fails the load before anything is added to
    // the sheet.
    std::vector<Sprite> frames;
    for (const render_detail::ParsedFrame& f : parsed.frames) {
        // Touching the edge is allowed: in a picture 64 wide, x 48 with w 16 ends at 64 and
        // passes, while x 49 ends at 65 and fails.
        if (f.rect.x + f.rect.w > tex->width() || f.rect.y + f.rect.h > tex->height()) {
            error = "frame \"" + f.name + "\" lies outside the " + std::to_string(tex->width()) + "x" +
                    std::to_string(tex->height()) + " picture";
            return false;
        }
        Sprite s;
        s.texture = tex;
        s.rect = f.rect;
        // Without a pivot the frame's centre is used, halves kept: a 15x20 frame gets (7.5, 10).
        s.pivot = f.hasPivot ? f.pivot : Vec2{f.rect.w / 2.f, f.rect.h / 2.f};
        s.points = f.points;
        s.name = f.name;
        s.durationMs = f.durationMs;
        frames.push_back(std::move(s));
    }
    for (Sprite& s : frames)
        sheet.Add(std::move(s));
    for (const FrameTag& t : parsed.tags)
        sheet.AddTag(t);
    sheet.SetImage(Sprite::FromTexture(tex));
    return true;
}

// Never returns null: each failure logs one line and gives an empty sheet. The first root holding
// either the JSON or the picture decides, so a broken sheet there is not replaced by one from a
// later root.
std::unique_ptr<SpriteSheet> LoadSheet(const std::string& path) {
    auto sheet = std::make_unique<SpriteSheet>(path);
    const Cache& c = TheCache();
    const std::string where = "Sprite sheet \"" + path + "\"";
    if (path.empty()) {
        Log::Error(where + ": no path given");
        return sheet;
    }
    std::string why;
    // Must come before the path is joined to a root, because joining an absolute path with / would
    // drop the root.
    if (!Resources::IsSafePath(path, &why)) {
        Log::Error("Sprite sheet " + Quote(path) + " refused: " + why);
        return sheet;
    }
    if (c.roots.empty()) {
        Log::Error(where + " not found: no content folders are set");
        return sheet;
    }
    std::string looked;
    for (const std::string& root : c.roots) {
        fs::path base = fs::path(root) / "sprites" / path;
        // Appending keeps dots in the name: "a.b" becomes "a.b.png", where replacing the extension
        // would give "a.png".
        fs::path png = base, json = base;
        png += ".png";
        json += ".json";
        bool hasJson = IsFile(json);
        if (!hasJson && !IsFile(png)) {
            looked += (looked.empty() ? "" : ", ") + json.string();
            continue;
        }
        // Both files are checked, as links can lead them to different places.
        for (const fs::path& f : {json, png}) {
            if (!IsFile(f)) continue;
            if (std::string escape = Escapes(root, f); !escape.empty()) {
                Log::Error(where + " refused: " + escape);
                return sheet;
            }
        }
        std::string error, file;
        if (!LoadSheetFrom(png, json, hasJson, *sheet, error, file)) {
            Log::Error(where + ": " + file + ": " + error);
            return std::make_unique<SpriteSheet>(path);
        }
        return sheet;
    }
    Log::Error(where + " not found (looked for " + looked + " and the .png beside it)");
    return sheet;
}

} // namespace

void Resources::SetRoots(std::vector<std::string> roots) {
    Cache& c = TheCache();
    // Setting the same list again keeps the cache, remembered failures included.
    if (roots == c.roots) return;
    c.roots = std::move(roots);
    // Graphs in use keep their (retired) sheets; new ones load from the new roots.
    AnimatorGraph::ClearCache();
    for (auto& [k, v] : c.sheets)
        c.retiredSheets.push_back(std::move(v));
    for (auto& [k, v] : c.images)
        c.retiredImages.push_back(std::move(v));
    // The moves above left null pointers under the old keys, which the loaders would dereference
    // on a hit.
    c.sheets.clear();
    c.images.clear();
}

const std::vector<std::string>& Resources::roots() {
    return TheCache().roots;
}

const SpriteSheet& Resources::LoadSpriteSheet(const std::string& path) {
    Cache& c = TheCache();
    auto it = c.sheets.find(path);
    if (it != c.sheets.end()) return *it->second;
    auto sheet = LoadSheet(path);
    return *c.sheets.emplace(path, std::move(sheet)).first->second;
}

bool Resources::IsSafePath(std::string_view path, std::string* why) {
    return resource_path::IsSafe(path, why);
}

bool Resources::IsInside(const std::string& root, const std::string& file) {
    return resource_path::IsInside(root, file);
}

// Not cached: every call asks the file system again. Finding nothing is silent, and a file that
// leaves its root ends the search without trying later roots.
std::string Resources::FindFile(const std::string& relative) {
    std::string why;
    if (!IsSafePath(relative, &why)) {
        Log::Error("Resource path " + Quote(relative) + " refused: " + why);
        return {};
    }
    for (const std::string& root : TheCache().roots) {
        fs::path p = fs::path(root) / relative;
        if (!IsFile(p)) continue;
        if (std::string escape = Escapes(root, p); !escape.empty()) {
            Log::Error("Resource path " + Quote(relative) + " refused: " + escape);
            return {};
        }
        return p.string();
    }
    return {};
}

const Sprite& Resources::LoadImage(const std::string& file) {
    Cache& c = TheCache();
    auto it = c.images.find(file);
    if (it != c.images.end()) return *it->second;
    auto sprite = std::make_unique<Sprite>();
    std::string path, why;
    // Stops a refused path from also being logged as not found, since both leave `path` empty.
    bool refused = false;
    if (fs::path(file).is_absolute()) {
        if (IsFile(file)) path = file;
    } else if (!IsSafePath(file, &why)) {
        Log::Error("Picture " + Quote(file) + " refused: " + why);
        refused = true;
    } else {
        for (const std::string& root : c.roots) {
            fs::path p = fs::path(root) / file;
            if (!IsFile(p)) continue;
            if (std::string escape = Escapes(root, p); !escape.empty()) {
                Log::Error("Picture " + Quote(file) + " refused: " + escape);
                refused = true;
            } else {
                path = p.string();
            }
            // The first root that has the file settles it, even when the file was refused.
            break;
        }
    }
    if (path.empty()) {
        if (!refused) Log::Error("Picture \"" + file + "\" not found");
    } else {
        std::string error;
        if (auto tex = LoadPng(path, error))
            *sprite = Sprite::FromTexture(tex);
        else
            Log::Error("Picture \"" + path + "\": " + error);
    }
    return *c.images.emplace(file, std::move(sprite)).first->second;
}

void Resources::Clear() {
    // Graphs go first, while the sheets they use still exist. The roots stay set, so loading works
    // again afterwards.
    AnimatorGraph::ClearCache();
    Cache& c = TheCache();
    c.sheets.clear();
    c.images.clear();
    c.retiredSheets.clear();
    c.retiredImages.clear();
}

} // namespace qm
