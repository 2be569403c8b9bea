#pragma once
// Small helpers shared by the UI tests: a world with a UI system of a known screen size, and builders for
// canvases and elements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIPainter.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace qmtest {

inline void ExpectRect(const SDL_FRect& r, float x, float y, float w, float h, const std::string& what = "") {
    constexpr float kEps = 1e-3f;
    EXPECT_NEAR(r.x, x, kEps) << what;
    EXPECT_NEAR(r.y, y, kEps) << what;
    EXPECT_NEAR(r.w, w, kEps) << what;
    EXPECT_NEAR(r.h, h, kEps) << what;
}

// A world with a UI system on a 1920x1080 screen (the run-wide state and the log are fresh for
// each test, see tests/support).
class UIScene {
  public:
    UIScene() {
        ui = &qm::UISystem::Of(world);
        ui->SetScreenSize({1920, 1080});
        // Tests feed pointers themselves unless they say otherwise.
        ui->readInputEachFrame = false;
    }

    qm::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        qm::GameObject* go = world.CreateObject(name);
        qm::Canvas* c = go->AddComponent<qm::Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    // An element anchored at one point of its parent (screen-corner numbers count from the bottom left).
    qm::GameObject* MakeElement(const std::string& name, qm::GameObject* parent, qm::Vec2 anchor,
                                qm::Vec2 size, qm::Vec2 position = {}, qm::Vec2 pivot = {0.5f, 0.5f}) {
        qm::GameObject* go = world.CreateObject(name, &parent->transform());
        go->AddComponent<qm::UIRect>()->SetAnchor(anchor, size, position, pivot);
        return go;
    }
    // An element with a plain image, placed by its bottom-left corner in reference pixels (y up).
    qm::GameObject* MakeBox(const std::string& name, qm::GameObject* parent, qm::Vec2 bottomLeft,
                            qm::Vec2 size) {
        qm::GameObject* go = MakeElement(name, parent, {0, 0}, size, bottomLeft, {0, 0});
        go->AddComponent<qm::UIImage>();
        return go;
    }
    qm::UIButton* MakeButton(const std::string& name, qm::GameObject* parent, qm::Vec2 bottomLeft,
                             qm::Vec2 size) {
        return MakeBox(name, parent, bottomLeft, size)->AddComponent<qm::UIButton>();
    }
    // A screen point (y down) at a reference point (y up) of the 1920x1080 canvas.
    static qm::Vec2 At(float x, float yUp) { return {x, 1080 - yUp}; }

    void Down(int id, qm::Vec2 p) { ui->ProcessPointer({id, p, qm::PointerPhase::Down}); }
    void Move(int id, qm::Vec2 p) { ui->ProcessPointer({id, p, qm::PointerPhase::Move}); }
    void Up(int id, qm::Vec2 p) { ui->ProcessPointer({id, p, qm::PointerPhase::Up}); }
    void Cancel(int id) { ui->ProcessPointer({id, {}, qm::PointerPhase::Cancel}); }

    qm::World world;
    qm::UISystem* ui = nullptr;
};

class UIWorld : public testing::Test, public UIScene {};

// Two buttons side by side; every event of either goes to one log ("A.down", "B.click", ...).
struct Pad : UIScene {
    Pad() {
        canvas = MakeCanvas();
        a = MakeButton("A", canvas->gameObject(), {100, 100}, {200, 200});
        b = MakeButton("B", canvas->gameObject(), {500, 100}, {200, 200});
        for (qm::UIButton* btn : {a, b}) {
            std::string n = btn->gameObject()->name();
            // The log outlives the world: held buttons still report their up while the world is torn down.
            btn->onPointerDown.Add([l = logged, n] { l->push_back(n + ".down"); });
            btn->onPointerUp.Add([l = logged, n] { l->push_back(n + ".up"); });
            btn->onClick.Add([l = logged, n] { l->push_back(n + ".click"); });
        }
    }
    qm::Vec2 Where(char place) const {
        switch (place) {
        case 'A':
            return At(200, 200);
        case 'a':
            return At(290, 290); // still on A, near its top-right corner
        case 'B':
            return At(600, 200);
        default:
            return At(1000, 800); // nowhere
        }
    }
    qm::Canvas* canvas = nullptr;
    qm::UIButton *a = nullptr, *b = nullptr;
    std::shared_ptr<std::vector<std::string>> logged = std::make_shared<std::vector<std::string>>();
    std::vector<std::string>& log = *logged;
};

// Records what a canvas draws.
struct DrawCall {
    enum Kind { Fill, Sprite, Text } kind = Fill;
    SDL_FRect rect{};
    qm::Color color;
    bool flipX = false;
    std::string text;
    int pixelSize = 0;
    const qm::Sprite* sprite = nullptr;
};

class RecordingPainter : public qm::UIPainter {
  public:
    void FillRect(const SDL_FRect& r, qm::Color c) override { calls.push_back(Call(DrawCall::Fill, r, c)); }
    void DrawSprite(const qm::Sprite& s, const SDL_FRect& dst, qm::Color tint, bool flipX) override {
        DrawCall d = Call(DrawCall::Sprite, dst, tint);
        d.flipX = flipX;
        d.sprite = &s;
        calls.push_back(d);
    }
    void DrawText(std::string_view text, float x, float y, int px, qm::Color c) override {
        DrawCall d = Call(DrawCall::Text, {x, y, 0, 0}, c);
        d.text = std::string(text);
        d.pixelSize = px;
        calls.push_back(d);
    }
    // A fixed-width font: half the size wide per character, the size high.
    qm::Vec2 MeasureText(std::string_view text, int px) override {
        return {static_cast<float>(text.size()) * static_cast<float>(px) * 0.5f, static_cast<float>(px)};
    }
    std::vector<DrawCall> calls;

  private:
    static DrawCall Call(DrawCall::Kind k, const SDL_FRect& r, qm::Color c) {
        DrawCall d;
        d.kind = k;
        d.rect = r;
        d.color = c;
        return d;
    }
};

} // namespace qmtest
