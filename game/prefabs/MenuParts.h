#pragma once
// The pieces every page of the level UI's menus is built from, in the game's pixel
// style: nine-slice frames in the palette, the pixel font, light buttons with dark
// words, sliders over dark wells, and the gold frame round the item the keys or the
// pad have chosen. A page lives in a file of its own and is put together from these.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIPanelArt.h"

namespace qm {
class UIButton;
class UIImage;
class UISlider;
class UIToggle;
} // namespace qm

class GamepadUiButton;
class MainUIController;
class MenuItem;

namespace menu {

namespace pal = qm::ui_palette;

// The frames and fills every part shares, made once per level UI.
struct Look {
    qm::Sprite panel;
    qm::Sprite button;
    qm::Sprite buttonPressed;
    qm::Sprite well;
    qm::Sprite highlight;
    qm::Sprite editBackground;
    qm::Sprite solid;
    // Reference pixels per art pixel of the frames, so that each art pixel is a whole
    // number of screen pixels at this screen's canvas scale.
    float borderScale = 4;

    explicit Look(float canvasScale);
    void Frame(qm::UIImage& img, const qm::Sprite& s) const;
};

// An element of a fixed size at an anchor of its parent.
qm::GameObject* Rect(qm::GameObject* parent, const char* name, qm::Vec2 anchor, qm::Vec2 size,
                     qm::Vec2 pos = {});
// An element filling its parent, inset on every side.
qm::GameObject* Stretch(qm::GameObject* parent, const char* name, float inset = 0);
qm::UIText* Label(qm::GameObject* go, const std::string& text, int px, qm::Color color,
                  qm::TextAlignment align = qm::TextAlignment::MiddleCenter);
qm::UIText* TextAt(qm::GameObject* parent, const char* name, const std::string& text, int px, qm::Color color,
                   qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 pos,
                   qm::TextAlignment align = qm::TextAlignment::MiddleCenter);
// A framed panel centred on its parent.
qm::GameObject* Panel(const Look& look, qm::GameObject* parent, const char* name, qm::Vec2 size);
// A gold frame just outside an item, shown while it is selected.
void AddHighlight(const Look& look, qm::GameObject* item, GamepadUiButton* gp);

// One item of a page: what pointers press (button, null for a row), the highlight the
// keys and the pad move, and where they go from it.
struct Item {
    qm::GameObject* go;
    qm::UIButton* button;
    GamepadUiButton* gp;
    MenuItem* menu;
};

// A light button with dark words; chosen by pointer (click), pad or keys (press). Its
// highlight joins the pause menu's items, or `all`, the items of another menu.
Item Button(const Look& look, MainUIController& c, qm::GameObject* parent, const char* name,
            const std::string& text, qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 pos, int px = 44);
Item Button(const Look& look, std::vector<qm::Ref<GamepadUiButton>>& all, qm::GameObject* parent,
            const char* name, const std::string& text, qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 pos,
            int px = 44);
// Makes any element an item of a menu: its highlight and links (its button, if it has one).
Item MakeItem(const Look& look, std::vector<qm::Ref<GamepadUiButton>>& all, qm::GameObject* go);
// Pointer, pad and keys all run `action` on the item.
void OnChoose(Item& item, std::function<void()> action);
// Neighbours: a to the left of (or above) b.
void Link(Item& a, Item& b, bool horizontal);
// A row of items: left and right go along it and wrap round.
void Row(std::vector<Item*> row);
// A column of items, top to bottom: up and down go along it.
void Column(std::vector<Item*> column);
// A slider over a dark well with a blue fill and a light handle.
qm::UISlider* Slider(const Look& look, qm::GameObject* parent, const char* name, qm::Vec2 anchor,
                     qm::Vec2 size, qm::Vec2 pos);
// A row of a settings page: its name on the left, its controls on the right; the whole
// row is the item the keys and the pad choose.
Item SettingRow(const Look& look, MainUIController& c, qm::GameObject* page, const char* name,
                const char* text, float y);
// [-] value [+] on a settings row; the buttons call adjust(increase).
qm::UIText* Stepper(const Look& look, qm::GameObject* row, std::function<bool(bool)> adjust);
// A slider on a settings row, its value written beside it; left and right step it.
struct RowSlider {
    qm::UISlider* slider;
    qm::UIText* value;
};
RowSlider SliderOnRow(const Look& look, Item& row, const char* name, float min, float max, float step);
// A check box on a settings row; choosing the row flips it.
qm::UIToggle* ToggleOnRow(const Look& look, Item& row, const char* name);
// A settings page in place of the main page: the panel with its title, hidden until
// its opener is chosen. AddPage hooks it into the menu once its items are built.
qm::GameObject* SettingsPanel(const Look& look, qm::GameObject* parent, const char* name, const char* title);
void AddPage(MainUIController& c, qm::GameObject* page, Item& opener, Item& first);
// The page's Back button, at the bottom, returning to the main page.
Item BackButton(const Look& look, MainUIController& c, qm::GameObject* page);

} // namespace menu
