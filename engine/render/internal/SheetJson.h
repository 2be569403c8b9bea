#pragma once
// Inside the render layer: reading a sheet's JSON frame list (kept in one source file,
// the only one that parses JSON).
#ifndef QM_INSIDE_qm_render
#error "SheetJson.h is internal to engine/render: use Resources.h"
#endif
#include <SDL_rect.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace qm::render_detail {

struct ParsedFrame {
    std::string name;
    SDL_Rect rect{0, 0, 0, 0};
    int durationMs = 100;
    bool hasPivot = false;
    Vec2 pivot;
    std::map<std::string, Vec2> points;
};

struct ParsedSheet {
    std::vector<ParsedFrame> frames;
    std::vector<FrameTag> tags;
};

// False with a one-line reason when the text is not a usable frame list.
bool ParseSheetJson(const std::string& text, ParsedSheet& out, std::string& error);

} // namespace qm::render_detail
