/*
 * Shows one chosen option while closed, and on opening builds a temporary tree of canvas, blocker,
 * panel and rows that Close takes down again. Pointer clicks on rows and menu steps both end in
 * SetValue, which clamps the index, refreshes the caption and then notifies. The list_ handle
 * decides whether the list counts as open; items_ holds its rows in option order, and highlighted_
 * has meaning only while it is open. The options can be changed from outside at any time, so
 * RefreshShownValue must follow such a change to bring the index, caption and row count back in
 * step.
 */
#include "engine/ui/UIDropdown.h"

#include <algorithm>

#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"

namespace qm {

int UIDropdown::Clamp(int index) const {
    // Without options there is no valid range, and std::clamp must not be called with an upper
    // bound of -1. With three options, 7 becomes 2 and -4 becomes 0.
    if (options.empty()) return -1;
    return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void UIDropdown::SetValue(int index) {
    int old = value_;
    SetValueWithoutNotify(index);
    // The comparison uses the clamped index: with three options and 2 chosen, SetValue(9) stays at
    // 2 and fires nothing. Listeners run after the caption has been refreshed.
    if (value_ != old) onValueChanged.Invoke(value_);
}

void UIDropdown::SetValueWithoutNotify(int index) {
    value_ = Clamp(index);
    RefreshShownValue();
}

std::string UIDropdown::valueText() const {
    int i = Clamp(value_);
    return i < 0 ? std::string() : options[static_cast<size_t>(i)];
}

void UIDropdown::RefreshShownValue() {
    // The options may have shrunk since the index was set. A change made here fires no event.
    value_ = Clamp(value_);
    if (GameObject* c = caption.get())
        if (UIText* t = c->GetComponent<UIText>()) t->text = valueText();
    // A different option count needs new rows. If no options are left, Open refuses and the list
    // stays closed.
    if (isOpen() && items_.size() != options.size()) {
        Close();
        Open();
    }
}

bool UIDropdown::isOpen() const {
    // A list that is waiting to be destroyed already counts as closed, so a new one can be opened
    // in the same frame.
    GameObject* l = list_.get();
    return l && !l->IsDestroyPending() && l->activeSelf();
}

GameObject* UIDropdown::listObject() const {
    return isOpen() ? list_.get() : nullptr;
}

GameObject* UIDropdown::itemObject(int index) const {
    if (!isOpen() || index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

void UIDropdown::Open() {
    if (isOpen() || !IsInteractable() || options.empty()) return;
    BuildList();
}

void UIDropdown::Close() {
    // The handles are dropped before the list is switched off, so isOpen is false from here on.
    // Closing a closed list does nothing more.
    items_.clear();
    GameObject* l = list_.get();
    list_ = nullptr;
    if (!l || l->IsDestroyPending()) return;
    // Off at once (its canvas stops drawing and taking pointers now), gone at the end of the frame.
    l->SetActive(false);
    world().Destroy(l);
}

bool UIDropdown::Press() {
    if (!IsInteractable()) return false;
    if (isOpen()) {
        // Picking the option that is already chosen still returns true, because the list closes.
        Pick(highlighted_);
        return true;
    }
    Open();
    // Open does nothing without options, so the result is read from the list itself.
    return isOpen();
}

void UIDropdown::ColourRows() {
    for (size_t i = 0; i < items_.size(); ++i)
        if (GameObject* item = items_[i].get())
            if (UIImage* img = item->GetComponent<UIImage>()) {
                Color c = static_cast<int>(i) == highlighted_ ? chosenItemColor : itemColor;
                // Rows drawn with a sprite keep it untinted and only take the alpha.
                img->color = itemSprite ? Color{1, 1, 1, c.a} : c;
            }
}

void UIDropdown::Pick(int index) {
    // Closing comes first, so listeners of onValueChanged find the list closed and may open it
    // again, and SetValue has no open list to rebuild.
    Close();
    SetValue(index);
}

bool UIDropdown::Step(int direction) {
    // Only the sign of direction counts: 5 moves one place, just as 1 does.
    if (!IsInteractable() || direction == 0 || options.empty()) return false;
    if (isOpen()) {
        int old = highlighted_;
        // Moves the highlight only; the value waits for Press. An open list has at least one row,
        // so the range is valid. On the last row a further step down leaves it in place and
        // returns false.
        highlighted_ =
            std::clamp(highlighted_ + (direction > 0 ? 1 : -1), 0, static_cast<int>(items_.size()) - 1);
        ColourRows();
        return highlighted_ != old;
    }
    int old = value_;
    SetValue(value_ + (direction > 0 ? 1 : -1));
    return value_ != old;
}

namespace {

UIImage* PanelImage(GameObject* go, const std::optional<Sprite>& sprite, const SliceBorder& border,
                    Color color) {
    UIImage* img = go->AddComponent<UIImage>();
    img->color = color;
    if (sprite) {
        img->sprite = sprite;
        // An all-zero border has nothing to slice, so the sprite is simply stretched.
        img->type = border == SliceBorder{} ? ImageType::Simple : ImageType::Sliced;
        img->border = border;
        // The plain colour would tint the sprite, so only its alpha is kept.
        img->color = {1, 1, 1, color.a};
    }
    return img;
}

} // namespace

void UIDropdown::BuildList() {
    World& w = world();
    UISystem& ui = UISystem::Of(w);
    const Canvas* own =
        gameObject()->GetComponent<UIRect>() ? gameObject()->GetComponent<UIRect>()->canvas() : nullptr;
    float sf = own ? own->scaleFactor : 1;
    // Screen lengths are divided by this factor below, so it must be positive.
    if (sf <= 0) sf = 1;
    // One above the highest canvas, and at least 0: orders 0 and 5 give 6.
    int order = 0;
    for (const Canvas* c : ui.SortedCanvases())
        order = std::max(order, c->sortingOrder + 1);

    // As a child the list belongs to the drop-down, but its own canvas restarts the layout, so the
    // drop-down's rectangle does not shift it.
    GameObject* list = w.CreateObject(gameObject()->name() + " list", &transform());
    Canvas* canvas = list->AddComponent<Canvas>();
    canvas->sortingOrder = order;
    canvas->scaleFactor = sf;
    list_ = list;

    // Anything outside the list: closes it.
    GameObject* blocker = w.CreateObject("blocker", &list->transform());
    blocker->AddComponent<UIRect>()->SetStretch();
    blocker->AddComponent<UIImage>()->color = {0, 0, 0, 0};
    // The callbacks hold a Ref instead of a bare pointer and check it when they run, in case the
    // drop-down is gone by then.
    Ref<UIDropdown> self(this);
    blocker->AddComponent<UIButton>()->onPointerDown.Add(blocker, [self] {
        if (UIDropdown* d = self.get()) d->Close();
    });

    // The panel, in the list canvas's reference pixels (it covers the screen, y up from the bottom).
    SDL_FRect r = PlacementOf(*gameObject()).ScreenRect();
    float screenH = ui.screenSize().y;
    float height = listPadding * 2 + itemHeight * static_cast<float>(options.size());
    float below = (screenH - (r.y + r.h)) / sf; // room under the drop-down
    GameObject* panel = w.CreateObject("panel", &list->transform());
    UIRect* pr = panel->AddComponent<UIRect>();
    // Goes below when it fits there, or when it fits on neither side. With scale 1, screen height
    // 1080 and five default rows, height is 16 + 320 = 336. A drop-down at y 800, 60 high, leaves
    // 220 below and 800 above, so the panel's bottom edge sits at 1080 - 800 = 280.
    if (below >= height || r.y / sf < height)
        pr->SetAnchor({0, 0}, {r.w / sf, height}, {r.x / sf, below}, {0, 1});
    else
        pr->SetAnchor({0, 0}, {r.w / sf, height}, {r.x / sf, (screenH - r.y) / sf}, {0, 0});
    PanelImage(panel, listSprite, listBorder, listColor);

    items_.clear();
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item = w.CreateObject("item " + std::to_string(i), &panel->transform());
        item->AddComponent<UIRect>()->SetStretch({0, 1}, {1, 1});
        UIRect* ir = item->GetComponent<UIRect>();
        // SetStretch has just centred the pivot and zeroed the size, so these lines must follow
        // it. The row hangs from the panel's top edge, inset by the padding on both sides; row 2
        // starts at -8 - 128 = -136 by default.
        ir->pivot = {0.5f, 1};
        ir->sizeDelta = {-2 * listPadding, itemHeight};
        ir->anchoredPosition = {0, -listPadding - itemHeight * static_cast<float>(i)};
        PanelImage(item, itemSprite, itemBorder, itemColor);
        int index = static_cast<int>(i);
        item->AddComponent<UIButton>()->onClick.Add(item, [self, index] {
            if (UIDropdown* d = self.get()) d->Pick(index);
        });
        GameObject* label = w.CreateObject("label", &item->transform());
        label->AddComponent<UIRect>()->SetStretch({0, 0}, {1, 1}, textMargin, 0, textMargin, 0);
        UIText* t = label->AddComponent<UIText>();
        t->text = options[i];
        t->pixelSize = textPixelSize;
        t->alignment = TextAlignment::MiddleLeft;
        t->color = textColor;
        items_.push_back(item);
    }
    // Without a chosen option the highlight starts on the first row. The rows must exist before
    // they are coloured.
    highlighted_ = std::max(0, value_);
    ColourRows();
}

void UIDropdown::OnPointerClick(const PointerData&) {
    if (isOpen())
        Close();
    else
        Open();
}

void UIDropdown::OnEnable() {
    // Enabling without options turns the value into -1, and options filled in later bring it to 0,
    // so set the options first to keep a chosen index.
    RefreshShownValue();
    OnStateChanged();
}

void UIDropdown::OnDisable() {
    UISelectable::OnDisable();
    look.Clear();
    // An open list would otherwise keep its full-screen blocker up after the drop-down is
    // disabled.
    Close();
}

void UIDropdown::Update() {
    UISelectable::Update();
    // Interactability can be lost while the list is open, so it is checked on each update.
    if (isOpen() && !IsInteractable()) Close();
}

void UIDropdown::VisitFields(FieldVisitor& v) {
    UISelectable::VisitFields(v);
    // Handed over unclamped; RefreshShownValue brings it into range on enabling.
    v.Field("value", value_);
    v.Field("caption", caption);
    v.Field("itemHeight", itemHeight);
    v.Field("listPadding", listPadding);
    v.Field("textPixelSize", textPixelSize);
    v.Field("textMargin", textMargin);
    v.Field("listColor", listColor);
    v.Field("itemColor", itemColor);
    v.Field("chosenItemColor", chosenItemColor);
    v.Field("textColor", textColor);
}

} // namespace qm
