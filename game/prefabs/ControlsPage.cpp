// The controls page: a grid of the wizard's actions by keyboard and pad, a line that
// tells what is awaited or what moved, and the way back to the defaults.
#include "game/prefabs/ControlsPage.h"

#include "engine/core/World.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRect.h"
#include "game/player/ControlBindings.h"
#include "game/player/GamepadUiButton.h"
#include "game/ui/ControlsPanel.h"
#include "game/ui/MainUIController.h"
#include "game/ui/MenuItem.h"

namespace {
using namespace menu;

constexpr float kPageWidth = 1300;
// Cells are 80 high, so this pitch leaves 20 between one row and the next.
constexpr float kRowPitch = 100;
constexpr float kFirstRow = -250;
// The keyboard cells span -130 to 270 and the pad cells 300 to 580, which leaves 30 between the
// columns and keeps both inside the page's half width of 650.
constexpr float kKeyboardX = 70; // the cells' centres from the page's middle
constexpr float kPadX = 440;
constexpr qm::Vec2 kKeyboardCell{400, 80};
constexpr qm::Vec2 kPadCell{280, 80};
} // namespace

void BuildControlsPage(const Look& look, MainUIController& c, qm::GameObject* panel, Item& opener) {
    qm::GameObject* page = Panel(look, panel, "ControlsSettingsPanel", {kPageWidth, 900});
    const qm::Vec2 top{0.5f, 1};
    TextAt(page, "Title", "CONTROLS", 64, pal::kGold, top, {800, 90}, {0, -80});
    TextAt(page, "KeyboardHeading", "Keyboard", 36, pal::kSlate, top, kKeyboardCell, {kKeyboardX, -175});
    TextAt(page, "PadHeading", "Pad", 36, pal::kSlate, top, kPadCell, {kPadX, -175});
    auto* controls = page->AddComponent<ControlsPanel>();
    // The callbacks below hold this reference and test it at each call, so a press after the panel
    // is gone does nothing.
    qm::Ref<ControlsPanel> ref(controls);
    // Held as a plain pointer by the callbacks, so the controller has to outlive the page's
    // buttons.
    MainUIController* ui = &c;

    std::vector<Item> keys, pads;
    const auto& actions = ControlBindings::Actions();
    for (size_t i = 0; i < actions.size(); ++i) {
        // Measured down from the page's top: row 0 lies at -250, row 3 at -550.
        float y = kFirstRow - kRowPitch * static_cast<float>(i);
        const std::string action = actions[i].action;
        TextAt(page, ("Action " + action).c_str(), actions[i].label, 44, pal::kIce, {0, 1}, {360, 84},
               {240, y}, qm::TextAlignment::MiddleLeft);
        Item key =
            Button(look, c, page, ("Keys " + action).c_str(), "", top, kKeyboardCell, {kKeyboardX, y}, 40);
        Item pad = Button(look, c, page, ("Pad " + action).c_str(), "", top, kPadCell, {kPadX, y}, 40);
        for (auto [item, device] :
             {std::pair{&key, qm::DeviceKind::Keyboard}, std::pair{&pad, qm::DeviceKind::Gamepad}}) {
            qm::Ref<GamepadUiButton> gp(item->gp);
            // Takes the row's index and device by value, because the callback runs long after the
            // loop has moved on.
            auto choose = [ref, i, device] {
                if (ControlsPanel* p = ref.get()) p->Choose(i, device);
            };
            item->menu->Press = choose;
            // A pointer frames the cell it chose, as the keys do.
            item->button->onClick.Add(page, [ui, gp, choose] {
                ui->SelectGPButton(gp.get());
                choose();
            });
        }
        // One row is added for each action in the same order, so the index given to Choose also
        // finds its row here.
        ControlsPanel::Row row;
        row.action = action;
        row.KeyboardText = key.go->transform().Find("Label")->gameObject()->GetComponent<qm::UIText>();
        row.PadText = pad.go->transform().Find("Label")->gameObject()->GetComponent<qm::UIText>();
        row.KeyboardCell = key.gp;
        row.PadCell = pad.gp;
        controls->Rows.push_back(row);
        keys.push_back(key);
        pads.push_back(pad);
    }
    // Five actions put this at -740, its lower edge at -770 just touching the buttons' upper edge.
    // The buttons stay at -822 however many actions there are, so a sixth needs the layout moved.
    float statusY = kFirstRow - kRowPitch * static_cast<float>(actions.size()) + 10;
    controls->StatusText =
        TextAt(page, "Status", "", 36, pal::kGold, top, {kPageWidth - 100, 60}, {0, statusY});

    Item defaults =
        Button(look, c, page, "ControlsDefaultsButton", "Defaults", top, {400, 104}, {-230, -822});
    Item back = Button(look, c, page, "BackButton", "Back", top, {400, 104}, {230, -822});
    OnChoose(defaults, [ref] {
        if (ControlsPanel* p = ref.get()) p->ResetToDefaults();
    });
    OnChoose(back, [ui] { ui->CloseSettingsPage(); });

    // Linked only now that both lists have stopped growing, since growth would move the items
    // these pointers name.
    for (size_t i = 0; i < keys.size(); ++i) {
        Row({&keys[i], &pads[i]});
        if (i + 1 < keys.size()) {
            Link(keys[i], keys[i + 1], false);
            Link(pads[i], pads[i + 1], false);
        }
    }
    Row({&defaults, &back});
    // The last row has no next one, so each column is tied by hand to the button under it, both
    // ways. This needs at least one action.
    keys.back().menu->Down = defaults.gp;
    pads.back().menu->Down = back.gp;
    defaults.menu->Up = keys.back().gp;
    back.menu->Up = pads.back().gp;

    // While a cell waits for its press, the menu's keys and buttons are the page's.
    c.InputGrab = [ref](qm::InputSystem& input) {
        ControlsPanel* p = ref.get();
        return p && p->TakeInput(input);
    };
    AddPage(c, page, opener, keys.front());
}
