// Toggles, drop-downs and text fields darken while pressed and fade while not interactable, through the
// image's state tint only.
#include <functional>

#include "engine/ui/UIDropdown.h"
#include "engine/ui/UITextField.h"
#include "engine/ui/UIToggle.h"
#include "tests/engine/ui/UITestKit.h"

namespace {

// Each widget gets a fresh scene and the same sequence: press, slide off, release, disable,
// enable, then press and switch off while still held.
TEST(WidgetLook, PressedAndDisabledLooks) {
    struct Case {
        const char* name;
        std::function<qm::UISelectable*(qm::GameObject*)> make;
    };
    const Case cases[] = {
        {"toggle", [](qm::GameObject* go) { return go->AddComponent<qm::UIToggle>(); }},
        {"drop-down",
         [](qm::GameObject* go) {
             auto* d = go->AddComponent<qm::UIDropdown>();
             d->options = {"One"};
             return d;
         }},
        {"text field", [](qm::GameObject* go) { return go->AddComponent<qm::UITextField>(); }},
    };
    for (const Case& c : cases) {
        qmtest::UIScene s;
        qm::Canvas* canvas = s.MakeCanvas();
        qm::GameObject* go = s.MakeBox("widget", canvas->gameObject(), {100, 100}, {200, 100});
        qm::UIImage* img = go->GetComponent<qm::UIImage>();
        // A tint written into color instead of stateTint would change this non-white value and
        // fail the check at the end of the loop.
        img->color = {0.5f, 1, 1, 1};
        qm::UISelectable* w = c.make(go);
        const qm::Color plain{1, 1, 1, 1};
        // The box spans x 100..300 and y 100..200 counted upwards, so this is its centre, at
        // screen point (200, 930).
        qm::Vec2 on = qmtest::UIScene::At(200, 150);

        s.Down(0, on);
        EXPECT_EQ(img->stateTint, (qm::Color{0.7f, 0.7f, 0.7f, 1})) << c.name << ": pressed";
        s.Move(0, qmtest::UIScene::At(1500, 900));
        EXPECT_EQ(img->stateTint, plain) << c.name << ": slid off";
        s.Up(0, qmtest::UIScene::At(1500, 900));
        // The flag is a plain field, so a frame runs before the tint is read. Presses and
        // SetEnabled(false) are checked with no frame in between.
        w->interactable = false;
        s.world.Frame(1.f / 60);
        EXPECT_EQ(img->stateTint, (qm::Color{1, 1, 1, 0.5f})) << c.name << ": disabled";
        w->interactable = true;
        s.world.Frame(1.f / 60);
        EXPECT_EQ(img->stateTint, plain) << c.name;
        s.Down(0, on);
        w->SetEnabled(false);
        EXPECT_EQ(img->stateTint, plain) << c.name << ": the look goes with the widget";
        EXPECT_EQ(img->color, (qm::Color{0.5f, 1, 1, 1})) << c.name << ": the game's colour untouched";
        // Pointer 0 is still down on a widget that has been disabled, so the release also runs
        // through that state.
        s.Up(0, on);
    }
}

} // namespace
