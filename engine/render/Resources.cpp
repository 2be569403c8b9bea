#include "engine/render/Resources.h"

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/SheetJson.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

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

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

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
        file = json.string();
        std::string text;
        if (!ReadText(json, text)) {
            error = "cannot read the file";
            return false;
        }
        if (!render_detail::ParseSheetJson(text, parsed, error)) return false;
    }
    file = png.string();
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
    std::vector<Sprite> frames;
    for (const render_detail::ParsedFrame& f : parsed.frames) {
        if (f.rect.x + f.rect.w > tex->width() || f.rect.y + f.rect.h > tex->height()) {
            error = "frame \"" + f.name + "\" lies outside the " + std::to_string(tex->width()) + "x" +
                    std::to_string(tex->height()) + " picture";
            return false;
        }
        Sprite s;
        s.texture = tex;
        s.rect = f.rect;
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

std::unique_ptr<SpriteSheet> LoadSheet(const std::string& path) {
    auto sheet = std::make_unique<SpriteSheet>(path);
    const Cache& c = TheCache();
    const std::string where = "Sprite sheet \"" + path + "\"";
    if (path.empty()) {
        Log::Error(where + ": no path given");
        return sheet;
    }
    if (c.roots.empty()) {
        Log::Error(where + " not found: no content folders are set");
        return sheet;
    }
    std::string looked;
    for (const std::string& root : c.roots) {
        fs::path base = fs::path(root) / "sprites" / path;
        fs::path png = base, json = base;
        png += ".png";
        json += ".json";
        bool hasJson = IsFile(json);
        if (!hasJson && !IsFile(png)) {
            looked += (looked.empty() ? "" : ", ") + json.string();
            continue;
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
    if (roots == c.roots) return;
    c.roots = std::move(roots);
    for (auto& [k, v] : c.sheets)
        c.retiredSheets.push_back(std::move(v));
    for (auto& [k, v] : c.images)
        c.retiredImages.push_back(std::move(v));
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

std::string Resources::FindFile(const std::string& relative) {
    for (const std::string& root : TheCache().roots) {
        fs::path p = fs::path(root) / relative;
        if (IsFile(p)) return p.string();
    }
    return {};
}

const Sprite& Resources::LoadImage(const std::string& file) {
    Cache& c = TheCache();
    auto it = c.images.find(file);
    if (it != c.images.end()) return *it->second;
    auto sprite = std::make_unique<Sprite>();
    std::string path;
    if (fs::path(file).is_absolute()) {
        if (IsFile(file)) path = file;
    } else {
        path = FindFile(file);
        if (path.empty() && IsFile(file)) path = file;
    }
    if (path.empty()) {
        Log::Error("Picture \"" + file + "\" not found");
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
    Cache& c = TheCache();
    c.sheets.clear();
    c.images.clear();
    c.retiredSheets.clear();
    c.retiredImages.clear();
}

} // namespace qm
