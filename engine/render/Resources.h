#pragma once
// Loading sprite sheets and pictures by resource path, cached.
//
// A root is a folder that holds a "sprites" folder: the sheet "WizardSprites/wizard1"
// is <root>/sprites/WizardSprites/wizard1.png with its frame list beside it in
// wizard1.json (Aseprite's JSON, array or hash form, plus our per-frame "pivot" and
// "points"). Roots are searched in order; the game sets {<build>/generated, content}
// so that generated sheets win over hand-made ones. A PNG without a JSON file is a
// sheet of one frame named "0" with its pivot at the centre.
//
// A sheet that is missing or broken gives one error line naming the path and an empty
// sheet (asking again gives the same empty sheet, without a new error). Sheets stay
// loaded for the life of the process, so the references and frame pointers handed
// out stay valid (SetRoots with new roots starts a fresh cache and keeps the old
// sheets alive; only Clear() frees them).
//
// Resource paths may come from scene data, so they are checked before any file is
// touched: a path that is empty, absolute, or holds "..", a backslash or a NUL
// character is refused, and so is one whose file (after following links) lies outside
// its root. A refused path gives one error line naming it and an empty result.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace qm {

class Resources {
  public:
    static void SetRoots(std::vector<std::string> roots);
    static const std::vector<std::string>& roots();

    static const SpriteSheet& LoadSpriteSheet(const std::string& path);
    // One PNG as a sprite of the whole picture: an absolute path is a file path taken as
    // given (tools and tests: never pass scene data as one); a relative path is a
    // resource path under the roots (tried in order, checked as above). An empty sprite
    // (and one error) when it fails.
    static const Sprite& LoadImage(const std::string& file);
    // The first <root>/<relative> that exists, empty when none does. A refused path
    // (see above) gives one error line and an empty result.
    static std::string FindFile(const std::string& relative);

    // Whether a resource path passes the checks on its text (not empty, relative, no
    // "..", no backslash, no NUL); false with the reason.
    static bool IsSafePath(std::string_view path, std::string* why = nullptr);
    // Whether the file, after following links, lies inside the folder root.
    static bool IsInside(const std::string& root, const std::string& file);

    // Frees every cached sheet, picture and animator graph. Pointers handed out before
    // become invalid: for tests only.
    static void Clear();
};

} // namespace qm
