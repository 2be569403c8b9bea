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
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace qm {

class Resources {
  public:
    static void SetRoots(std::vector<std::string> roots);
    static const std::vector<std::string>& roots();

    static const SpriteSheet& LoadSpriteSheet(const std::string& path);
    // One PNG as a sprite of the whole picture: an existing file path, else a path
    // under a root (tried in order). An empty sprite (and one error) when it fails.
    static const Sprite& LoadImage(const std::string& file);
    // The first <root>/<relative> that exists, empty when none does.
    static std::string FindFile(const std::string& relative);

    // Frees every cached sheet and picture. Pointers handed out before become invalid:
    // for tests only.
    static void Clear();
};

} // namespace qm
