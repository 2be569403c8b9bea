#include "game/ui/SignWords.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "game/player/ControlBindings.h"
#include "game/ui/WorldLabel.h"

namespace {

constexpr float kOverBoard = 0.2f;  // free space between the board and the lowest line
constexpr float kLinePitch = 1.25f; // from one line to the next, in text heights
// Screen pixels per unit when there is no camera to ask: the 1920 x 1080 screen.
constexpr float kDefaultPixelsPerUnit = 64;
// The plate reaches this many text pixels past the words on each side, and above and below.
constexpr float kPlatePadX = 4, kPlatePadY = 3;

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::string line;
    for (char c : text) {
        if (c == '|') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c == '_' ? ' ' : c;
        }
    }
    lines.push_back(line);
    return lines;
}

} // namespace

void SignWords::Refresh() {
    std::string shown = Text;
    if (shown.find('{') != std::string::npos) {
        qm::InputSystem* input = qm::InputSystem::Current();
        shown = ControlBindings::Fill(shown, input ? input->GamepadType() : SDL_CONTROLLER_TYPE_UNKNOWN);
    }
    if (shown != _written) Write(shown);
    Place();
}

void SignWords::Write(const std::string& shown) {
    for (const qm::Ref<qm::GameObject>& line : _lines)
        if (qm::GameObject* o = line.get()) world().Destroy(o);
    _lines.clear();
    _written = shown;
    _widest = 0;
    std::vector<std::string> lines = LinesOf(shown);
    for (size_t i = 0; i < lines.size(); ++i) {
        qm::GameObject* o = world().CreateObject("Line " + std::to_string(i + 1), &transform());
        auto* label = o->AddComponent<WorldLabel>();
        label->text = lines[i];
        label->pixelSize = kTextSize;
        qm::Color::Parse("#eec39a", label->color);
        label->outline = true;
        _widest = std::max(_widest, qm::Draw2D::Measure(lines[i], kTextSize).x);
        _lines.push_back(o);
    }
    // The first line draws the plate under all of them.
    if (!_lines.empty())
        if (auto* first = _lines.front()->GetComponent<WorldLabel>()) {
            first->plate = kPlateOpacity;
            first->plateWidth = _widest;
        }
}

float SignWords::PixelsPerUnit() const {
    if (qm::Camera* cam = qm::Camera::Main()) {
        qm::Vec2 a = cam->WorldToScreen({0, 0}), b = cam->WorldToScreen({0, 1});
        if (float d = std::fabs(a.y - b.y); d > 0) return d;
    }
    return kDefaultPixelsPerUnit;
}

void SignWords::Place() {
    const float height = static_cast<float>(kTextSize) / PixelsPerUnit();
    // The last line sits just over the board, the first one highest.
    const size_t n = _lines.size();
    for (size_t i = 0; i < n; ++i) {
        qm::GameObject* line = _lines[i].get();
        if (!line) continue;
        float fromBottom = static_cast<float>(n - 1 - i);
        float y = kBoardTop + kOverBoard + height * (0.5f + fromBottom * kLinePitch);
        line->transform().SetLocalPosition({0, y, 0});
    }
    if (n > 0)
        if (auto* first = _lines.front()->GetComponent<WorldLabel>())
            first->plateBelow = height * kLinePitch * static_cast<float>(n - 1);
}

SignWords::Box SignWords::TextBox() const {
    const qm::Vec2 feet = transform().position().xy();
    if (_lines.empty()) return {feet, feet};
    const float perUnit = PixelsPerUnit();
    const float height = static_cast<float>(kTextSize) / perUnit;
    const float px = static_cast<float>(std::max(1, kTextSize / 16)) / perUnit; // one text pixel
    const float n = static_cast<float>(_lines.size());
    const float bottom = feet.y + kBoardTop + kOverBoard - kPlatePadY * px;
    const float top = feet.y + kBoardTop + kOverBoard + height * (1 + (n - 1) * kLinePitch) + kPlatePadY * px;
    const float half = _widest / perUnit / 2 + kPlatePadX * px;
    return {{feet.x - half, bottom}, {feet.x + half, top}};
}
