/*
 * Show adds to a running total and restarts the clock, Update moves and fades the text by that
 * clock, and Hide ends it. A total of 0 means that nothing shows.
 */
#include "game/ui/CoinLossLabel.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIRect.h"

void CoinLossLabel::Start() {
    // A loss shown before Start ran is kept.
    if (_amount == 0) Hide();
}

void CoinLossLabel::Show(int amount) {
    if (amount <= 0) return;
    _amount += amount;
    _shown = 0;
    if (qm::UIText* t = Text.get()) {
        t->text = "-" + std::to_string(_amount);
        t->color = {0.851f, 0.341f, 0.388f, 1}; // #d95763
        t->SetEnabled(true);
    }
    if (qm::UIRect* r = Rect.get()) r->anchoredPosition = RestPosition;
}

void CoinLossLabel::Update() {
    if (_amount == 0) return;
    // Real time: a death's slow motion does not keep it up longer.
    _shown += world().clock().unscaledDeltaTime;
    if (_shown >= ShowSeconds) {
        Hide();
        return;
    }
    const float along = static_cast<float>(_shown / ShowSeconds);
    if (qm::UIRect* r = Rect.get()) r->anchoredPosition = RestPosition - qm::Vec2{0, Drift * along};
    // Full strength until 1.4 s of the 2, then fading: at 1.7 s the alpha is 0.3 / 0.6 = 0.5.
    if (qm::UIText* t = Text.get())
        t->color.a = static_cast<float>(std::clamp((ShowSeconds - _shown) / FadeSeconds, 0.0, 1.0));
}

void CoinLossLabel::Hide() {
    _amount = 0;
    if (qm::UIText* t = Text.get()) {
        t->text.clear();
        t->SetEnabled(false);
    }
}
