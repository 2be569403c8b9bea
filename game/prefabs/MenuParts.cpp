/*
 * Builds the framed menu controls shared by the splash notice and the pause pages, and wires each
 * for pointer and for keys or pad. A Look holds the shared sprites and border scale, and the
 * builders hang child objects with rects, images and texts under a parent. What can be selected
 * comes back as an Item, whose GamepadUiButton is also appended to a list the screen keeps. Items
 * must exist before Link, Row or Column joins them, and a page needs its opener and first item
 * before AddPage registers and hides it.
 */
#include "game/prefabs/MenuParts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIToggle.h"
#include "game/player/GamepadUiButton.h"
#include "game/ui/MainUIController.h"
#include "game/ui/MenuItem.h"

namespace menu {

Look::Look(float canvasScale)
    : panel(qm::MenuPanelSprite()), button(qm::ButtonSprite(false)), buttonPressed(qm::ButtonSprite(true)),
      well(qm::WellSprite()) {
    qm::PanelColours gold;
    gold.outline = pal::kInk;
    gold.highlight = pal::kGold;
    gold.shadow = pal::kGold;
    // A fully transparent face, so the gold frame can lie around an item without covering it.
    gold.face = {0, 0, 0, 0};
    highlight = qm::MakePanelSprite(gold);
    qm::PanelColours white;
    white.outline = pal::kWhite;
    white.highlight = pal::kWhite;
    white.shadow = pal::kIce;
    white.face = pal::kWhite;
    editBackground = qm::MakePanelSprite(white);
    const uint8_t px[4] = {255, 255, 255, 255};
    // One white pixel, which takes on whatever colour tints it.
    solid = qm::Sprite::FromTexture(qm::Texture::FromRGBA(1, 1, px, "ui solid"));
    float k = canvasScale > 0 ? canvasScale : 1;
    // Rounds the border to whole screen pixels, at least one, then converts back to reference
    // units. At a scale of 0.75, 4 * 0.75 = 3 screen pixels gives 4; at 0.6, 2.4 rounds to 2 and
    // gives 3.33. A scale of zero or less counts as 1, which avoids dividing by zero.
    borderScale = std::max(1.f, std::round(4 * k)) / k;
}

void Look::Frame(qm::UIImage& img, const qm::Sprite& s) const {
    qm::UseFrame(img, s);
    img.borderScale = borderScale;
}

qm::GameObject* Rect(qm::GameObject* parent, const char* name, qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 pos) {
    qm::GameObject* go = parent->world().CreateObject(name, &parent->transform());
    go->AddComponent<qm::UIRect>()->SetAnchor(anchor, size, pos);
    return go;
}

qm::GameObject* Stretch(qm::GameObject* parent, const char* name, float inset) {
    qm::GameObject* go = parent->world().CreateObject(name, &parent->transform());
    go->AddComponent<qm::UIRect>()->SetStretch({0, 0}, {1, 1}, inset, inset, inset, inset);
    return go;
}

// Puts the text on the given object itself, so a framed box can carry its own words; TextAt makes
// a child for them instead.
qm::UIText* Label(qm::GameObject* go, const std::string& text, int px, qm::Color color,
                  qm::TextAlignment align) {
    auto* t = go->AddComponent<qm::UIText>();
    t->text = text;
    t->pixelSize = px;
    t->color = color;
    t->alignment = align;
    return t;
}

qm::UIText* TextAt(qm::GameObject* parent, const char* name, const std::string& text, int px, qm::Color color,
                   qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 pos, qm::TextAlignment align) {
    return Label(Rect(parent, name, anchor, size, pos), text, px, color, align);
}

qm::GameObject* Panel(const Look& look, qm::GameObject* parent, const char* name, qm::Vec2 size) {
    qm::GameObject* go = Rect(parent, name, {0.5f, 0.5f}, size);
    look.Frame(*go->AddComponent<qm::UIImage>(), look.panel);
    return go;
}

void AddHighlight(const Look& look, qm::GameObject* item, GamepadUiButton* gp) {
    // The negative inset makes the frame reach 12 units beyond the item on every side: a 320 x 100
    // button gets one of 344 x 124.
    qm::GameObject* h = Stretch(item, "Highlight", -12);
    auto* img = h->AddComponent<qm::UIImage>();
    look.Frame(*img, look.highlight);
    img->fillCenter = false;
    // The frame lies over the item, so it must let the pointer through.
    img->raycastTarget = false;
    h->SetActive(false);
    gp->Highlight = h;
}

// Any UIButton must already be on the object, because it is looked up here; a plain row yields a
// null button, which OnChoose allows for.
Item MakeItem(const Look& look, std::vector<qm::Ref<GamepadUiButton>>& all, qm::GameObject* go) {
    auto* gp = go->AddComponent<GamepadUiButton>();
    AddHighlight(look, go, gp);
    auto* m = go->AddComponent<MenuItem>();
    all.push_back(gp);
    return {go, go->GetComponent<qm::UIButton>(), gp, m};
}

Item Button(const Look& look, std::vector<qm::Ref<GamepadUiButton>>& all, qm::GameObject* parent,
            const char* name, const std::string& text, qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 pos, int px) {
    qm::GameObject* go = Rect(parent, name, anchor, size, pos);
    look.Frame(*go->AddComponent<qm::UIImage>(), look.button);
    auto* b = go->AddComponent<qm::UIButton>();
    b->pressedSprite = look.buttonPressed;
    TextAt(go, "Label", text, px, pal::kInk, {0.5f, 0.5f}, size, {0, 0});
    return MakeItem(look, all, go);
}

Item Button(const Look& look, MainUIController& c, qm::GameObject* parent, const char* name,
            const std::string& text, qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 pos, int px) {
    return Button(look, c.AllGPButtons, parent, name, text, anchor, size, pos, px);
}

void OnChoose(Item& item, std::function<void()> action) {
    // The click listener takes a copy first, since the next line moves the action away. Press
    // holds a single action, so a later call replaces it.
    if (item.button) item.button->onClick.Add(item.go, action);
    item.menu->Press = std::move(action);
}

// Sets both directions at once, overwriting whatever neighbours the two items had on those sides.
void Link(Item& a, Item& b, bool horizontal) {
    if (horizontal) {
        a.menu->Right = b.gp;
        b.menu->Left = a.gp;
    } else {
        a.menu->Down = b.gp;
        b.menu->Up = a.gp;
    }
}

void Row(std::vector<Item*> row) {
    for (size_t i = 0; i < row.size(); ++i) {
        // The last item leads round to the first. In a row of two, each is both the left and the
        // right neighbour of the other; a single item is not linked to itself.
        Item* next = row[(i + 1) % row.size()];
        if (next != row[i]) Link(*row[i], *next, true);
    }
}

void Column(std::vector<Item*> column) {
    // Unlike a row, a column does not wrap. Writing i + 1 < size keeps an empty column from
    // underflowing, as size - 1 would.
    for (size_t i = 0; i + 1 < column.size(); ++i)
        Link(*column[i], *column[i + 1], false);
}

qm::UISlider* Slider(const Look& look, qm::GameObject* parent, const char* name, qm::Vec2 anchor,
                     qm::Vec2 size, qm::Vec2 pos) {
    qm::GameObject* go = Rect(parent, name, anchor, size, pos);
    auto* s = go->AddComponent<qm::UISlider>();
    qm::GameObject* track = Stretch(go, "Track");
    look.Frame(*track->AddComponent<qm::UIImage>(), look.well);
    qm::GameObject* fillArea = Stretch(go, "FillArea", 12);
    qm::GameObject* fill = Stretch(fillArea, "Fill");
    auto* fillImage = fill->AddComponent<qm::UIImage>();
    fillImage->color = pal::kBlue;
    fillImage->raycastTarget = false;
    qm::GameObject* area = Stretch(go, "HandleArea");
    // The side insets are half the handle's width of 40, so at either end the handle stays within
    // the track.
    area->GetComponent<qm::UIRect>()->SetStretch({0, 0}, {1, 1}, 20, 0, 20, 0);
    qm::GameObject* handle = area->world().CreateObject("Handle", &area->transform());
    auto* hr = handle->AddComponent<qm::UIRect>();
    hr->anchorMin = {0, 0};
    hr->anchorMax = {0, 1};
    hr->sizeDelta = {40, 24};
    look.Frame(*handle->AddComponent<qm::UIImage>(), look.button);
    s->fill = fill;
    s->handle = handle;
    s->handlePressedSprite = look.buttonPressed;
    return s;
}

// Makes a row without a button or an action of its own; SliderOnRow or ToggleOnRow gives its menu
// item something to do.
Item SettingRow(const Look& look, MainUIController& c, qm::GameObject* page, const char* name,
                const char* text, float y) {
    qm::GameObject* row = Rect(page, name, {0.5f, 1}, {960, 120}, {0, y});
    TextAt(row, "Name", text, 44, pal::kIce, {0, 0.5f}, {460, 100}, {250, 0}, qm::TextAlignment::MiddleLeft);
    auto* gp = row->AddComponent<GamepadUiButton>();
    AddHighlight(look, row, gp);
    auto* m = row->AddComponent<MenuItem>();
    c.AllGPButtons.push_back(gp);
    return {row, nullptr, gp, m};
}

// Wires only the two pointer buttons. It gets the bare row object, so the caller must set the menu
// item's Adjust for keys and pad, and fill in the value text, which starts empty.
qm::UIText* Stepper(const Look& look, qm::GameObject* row, std::function<bool(bool)> adjust) {
    qm::GameObject* minus = Rect(row, "Less", {1, 0.5f}, {100, 100}, {-380, 0});
    qm::GameObject* plus = Rect(row, "More", {1, 0.5f}, {100, 100}, {-80, 0});
    for (auto [go, sign] : {std::pair{minus, "-"}, std::pair{plus, "+"}}) {
        look.Frame(*go->AddComponent<qm::UIImage>(), look.button);
        auto* b = go->AddComponent<qm::UIButton>();
        b->pressedSprite = look.buttonPressed;
        TextAt(go, "Label", sign, 48, pal::kInk, {0.5f, 0.5f}, {100, 100}, {0, 0});
        // A plain bool for the lambda to capture, as structured bindings cannot be captured
        // portably before C++20.
        bool increase = go == plus;
        b->onClick.Add(row, [adjust, increase] { adjust(increase); });
    }
    qm::GameObject* value = Rect(row, "Value", {1, 0.5f}, {180, 100}, {-230, 0});
    look.Frame(*value->AddComponent<qm::UIImage>(), look.well);
    return Label(value, "", 44, pal::kWhite);
}

RowSlider SliderOnRow(const Look& look, Item& row, const char* name, float min, float max, float step) {
    qm::UISlider* s = Slider(look, row.go, name, {1, 0.5f}, {400, 64}, {-330, 0});
    s->minValue = min;
    s->maxValue = max;
    s->wholeNumbers = true;
    s->stepSize = step;
    qm::UIText* value = TextAt(row.go, "Value", "", 40, pal::kWhite, {1, 0.5f}, {120, 100}, {-60, 0});
    // A Ref rather than a raw pointer: once the slider is gone, Adjust returns false instead of
    // touching it. The value text is left for the caller to keep up to date.
    qm::Ref<qm::UISlider> ref(s);
    row.menu->Adjust = [ref](int d) { return ref && ref->Step(d); };
    return {s, value};
}

qm::UIToggle* ToggleOnRow(const Look& look, Item& row, const char* name) {
    qm::GameObject* box = Rect(row.go, name, {1, 0.5f}, {100, 100}, {-230, 0});
    look.Frame(*box->AddComponent<qm::UIImage>(), look.well);
    auto* toggle = box->AddComponent<qm::UIToggle>();
    qm::GameObject* mark = Stretch(box, "Checkmark", 24);
    auto* markImage = mark->AddComponent<qm::UIImage>();
    markImage->color = pal::kGold;
    markImage->raycastTarget = false;
    toggle->checkmark = mark;
    qm::Ref<qm::UIToggle> t(toggle);
    // Choosing the row flips the toggle. This takes the row's Press, so a later OnChoose on the
    // same row would replace the flip.
    row.menu->Press = [t] {
        if (t) t->Flip();
    };
    return toggle;
}

qm::GameObject* SettingsPanel(const Look& look, qm::GameObject* parent, const char* name, const char* title) {
    qm::GameObject* page = Panel(look, parent, name, {1120, 900});
    TextAt(page, "Title", title, 64, pal::kGold, {0.5f, 1}, {800, 90}, {0, -80});
    return page;
}

void AddPage(MainUIController& c, qm::GameObject* page, Item& opener, Item& first) {
    // The index is taken before the push, so the first page gets 0. The opener remembers it, so
    // pages must not be removed or reordered afterwards.
    size_t index = c.SettingsPages.size();
    c.SettingsPages.push_back({page->GetComponent<qm::UIRect>(), opener.gp, first.gp});
    MainUIController* ui = &c;
    OnChoose(opener, [ui, index] { ui->ShowSettingsPage(index); });
    page->SetActive(false);
}

// Placed from the page's top edge; on a 900-high settings panel its centre is 180 above the
// bottom.
Item BackButton(const Look& look, MainUIController& c, qm::GameObject* page) {
    Item back = Button(look, c, page, "BackButton", "Back", {0.5f, 1}, {400, 104}, {0, -720});
    MainUIController* ui = &c;
    OnChoose(back, [ui] { ui->CloseSettingsPage(); });
    return back;
}

} // namespace menu
