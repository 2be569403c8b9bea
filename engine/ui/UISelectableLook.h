#pragma once
// The pressed and disabled looks of a selectable's image, for widgets that are not buttons (toggles,
// drop-downs, text fields): the pressed sprite (or the image darkened by pressedTint) while pressed,
// disabledTint while not interactable, through the image's override sprite and state tint only, so the
// colour and sprite the game chose are never overwritten.
#include <optional>

#include "engine/render/Sprite.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISelectable.h"

namespace qm {

struct SelectableLook {
    std::optional<Sprite> pressedSprite;
    Color pressedTint{0.7f, 0.7f, 0.7f, 1};
    Color disabledTint{1, 1, 1, 0.5f};

    // Puts the look of this state on the image (taking it off an image it was on before).
    void Apply(UIImage* image, SelectionState state) {
        if (looked_.get() != image) Clear();
        if (!image) return;
        looked_ = image;
        image->stateTint = {1, 1, 1, 1};
        image->overrideSprite.reset();
        if (state == SelectionState::Pressed) {
            if (pressedSprite)
                image->overrideSprite = pressedSprite;
            else
                image->stateTint = pressedTint;
        } else if (state == SelectionState::Disabled) {
            image->stateTint = disabledTint;
        }
    }
    void Clear() {
        if (UIImage* img = looked_.get()) {
            img->stateTint = {1, 1, 1, 1};
            img->overrideSprite.reset();
        }
        looked_ = nullptr;
    }
    UIImage* looked() const { return looked_.get(); }

  private:
    Ref<UIImage> looked_;
};

} // namespace qm
