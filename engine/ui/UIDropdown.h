#pragma once
// A drop-down: a list of option texts, the index of the chosen one, and a caption showing it. A click
// opens the list of options (one button per option) over everything else; a click on an option chooses
// it, closes the list and fires onValueChanged with the new index (when it changed); a pointer going down
// anywhere outside the list closes it without choosing (and does nothing else: the click is the list's).
//
// The list is built when it opens, as a child of the drop-down with a canvas of its own that sorts above
// every other canvas: a full-screen invisible blocker, then a panel (listSprite, nine-sliced when it has
// a border, else a plain listColor rectangle) just below the drop-down, or above it when there is no room
// below, as wide as the drop-down, holding one row per option.
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISelectable.h"
#include "engine/ui/UISelectableLook.h"
#include "engine/ui/UIValueEvent.h"

namespace qm {

class UIDropdown : public UISelectable {
  public:
    QM_BEHAVIOUR(UIDropdown)

    // The pressed and disabled looks of the image on this object.
    SelectableLook look;

    std::vector<std::string> options;
    // An element with a UIText that shows the chosen option.
    Ref<GameObject> caption;

    ValueEvent<int> onValueChanged;

    // Looks of the list (sizes in reference pixels).
    float itemHeight = 64;
    float listPadding = 8;
    int textPixelSize = 32;
    float textMargin = 16;
    Color listColor{0x22 / 255.f, 0x20 / 255.f, 0x34 / 255.f, 1};       // #222034
    Color itemColor{0x3f / 255.f, 0x3f / 255.f, 0x74 / 255.f, 1};       // #3f3f74
    Color chosenItemColor{0x5b / 255.f, 0x6e / 255.f, 0xe1 / 255.f, 1}; // #5b6ee1
    Color textColor{1, 1, 1, 1};
    std::optional<Sprite> listSprite;
    SliceBorder listBorder;
    std::optional<Sprite> itemSprite;
    SliceBorder itemBorder;

    // The chosen index: -1 without options, else within them.
    int value() const { return value_; }
    // Clamps to the options, then fires onValueChanged if the index changed.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    // The chosen option's text (empty without options).
    std::string valueText() const;
    // Call after changing options: clamps the value and refreshes the caption (and an open list).
    void RefreshShownValue();

    bool isOpen() const;
    void Open();
    void Close();
    // Chooses an option as a click on its row does: closes the list, then sets the value.
    void Pick(int index);
    // Menu navigation. Closed: Step chooses the next or previous option (clamped). Open: Step moves the
    // highlighted row (drawn in chosenItemColor; it starts on the chosen option), and Press picks it;
    // closed, Press opens the list. Each returns whether anything changed.
    bool Step(int direction);
    bool Press();
    // The highlighted row of the open list (-1 while closed).
    int highlighted() const { return isOpen() ? highlighted_ : -1; }

    // The open list's parts (null while closed), for navigation and tests.
    GameObject* listObject() const;
    GameObject* itemObject(int index) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void VisitFields(FieldVisitor& v) override;

  protected:
    void OnStateChanged() override { look.Apply(gameObject()->GetComponent<UIImage>(), selectionState()); }
    void OnPointerClick(const PointerData&) override;

  private:
    int Clamp(int index) const;
    void BuildList();
    void ColourRows();
    Ref<GameObject> list_;
    std::vector<Ref<GameObject>> items_;
    int value_ = 0;
    int highlighted_ = -1;
};

} // namespace qm
