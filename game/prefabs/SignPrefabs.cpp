// Notice boards: a wooden board on two posts with its words standing over it in the
// game's font, for the tutorial's lessons and the names of the hubs' doors.
//
// The words are the sign's property "Text". The level sketches cannot write a space
// inside a property, so an underscore stands for one; a "|" begins a new line;
// "{keys:Jump}" and "{pad:Jump}" name the keys and the pad button the player has for
// that action now (see ControlBindings::Fill).
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/ControlBindings.h"
#include "game/prefabs/Prefabs.h"
#include "game/ui/WorldLabel.h"

namespace {

constexpr float kBoardTop = 21.f / 16; // the top of the board over the ground (the sign's position)
constexpr float kOverBoard = 0.2f;     // free space between the board and the lowest line
constexpr int kTextSize = 32;          // screen pixels, as the level's other labels
constexpr float kLinePitch = 1.25f;    // from one line to the next, in text heights
// Screen pixels per unit when there is no camera to ask: the 1920 x 1080 screen.
constexpr float kDefaultPixelsPerUnit = 64;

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

// Writes the text over the board, one label per line, and keeps the lines a text
// height and a quarter apart on the screen whatever the zoom: the labels are drawn
// at the screen's pixel size, not the world's.
class SignWords : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SignWords)
    std::string Text;

    void VisitFields(qm::FieldVisitor& v) override { v.Field("Text", Text); }
    void Start() override { Refresh(); }
    void LateUpdate() override { Refresh(); }

  private:
    void Refresh() {
        std::string shown = Text;
        if (shown.find('{') != std::string::npos) {
            qm::InputSystem* input = qm::InputSystem::Current();
            shown = ControlBindings::Fill(shown, input ? input->GamepadType() : SDL_CONTROLLER_TYPE_UNKNOWN);
        }
        if (shown != _written) Write(shown);
        Place();
    }

    void Write(const std::string& shown) {
        for (const qm::Ref<qm::GameObject>& line : _lines)
            if (qm::GameObject* o = line.get()) world().Destroy(o);
        _lines.clear();
        _written = shown;
        std::vector<std::string> lines = LinesOf(shown);
        for (size_t i = 0; i < lines.size(); ++i) {
            qm::GameObject* o = world().CreateObject("Line " + std::to_string(i + 1), &transform());
            auto* label = o->AddComponent<WorldLabel>();
            label->text = lines[i];
            label->pixelSize = kTextSize;
            qm::Color::Parse("#eec39a", label->color);
            label->outline = true; // over the sky's pale bands
            _lines.push_back(o);
        }
    }

    void Place() {
        float perUnit = kDefaultPixelsPerUnit;
        if (qm::Camera* cam = qm::Camera::Main()) {
            qm::Vec2 a = cam->WorldToScreen({0, 0}), b = cam->WorldToScreen({0, 1});
            if (float d = std::fabs(a.y - b.y); d > 0) perUnit = d;
        }
        const float height = static_cast<float>(kTextSize) / perUnit;
        // The last line sits just over the board, the first one highest.
        const size_t n = _lines.size();
        for (size_t i = 0; i < n; ++i) {
            qm::GameObject* line = _lines[i].get();
            if (!line) continue;
            float fromBottom = static_cast<float>(n - 1 - i);
            float y = kBoardTop + kOverBoard + height * (0.5f + fromBottom * kLinePitch);
            line->transform().SetLocalPosition({0, y, 0});
        }
    }

    std::string _written;
    std::vector<qm::Ref<qm::GameObject>> _lines; // top line first
};

} // namespace

void RegisterSignPrefabs() {
    qm::Prefab::Register("Sign", [](qm::GameObject& go) {
        auto* board = go.AddComponent<qm::SpriteRenderer>();
        board->sortingLayer = "Items";
        board->sortingOrder = -2; // behind the coins and chests that may stand by it
        if (const qm::Sprite* s = qm::Resources::LoadSpriteSheet("Items/sign").Find("1"))
            board->SetSprite(*s);
        go.AddComponent<SignWords>();
    });
}
