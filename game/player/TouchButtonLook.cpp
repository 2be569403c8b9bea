/*
 * Scales the listed touch buttons to the stored percentage and shifts their pivots so that they
 * stay within the parent.
 */
#include "game/player/TouchButtonLook.h"

#include "engine/ui/UIRect.h"
#include "game/player/TouchButtonSettings.h"

qm::Vec2 TouchButtonLook::PivotKeepingInside(const qm::UIRect& button, float scale) {
    qm::Vec2 pivot{0.5f, 0.5f};
    qm::Transform* up = button.transform().parent();
    qm::UIRect* parent = up ? up->gameObject()->GetComponent<qm::UIRect>() : nullptr;
    if (!parent) return pivot;
    qm::UIPlacement area = parent->Placement();
    // The layout is computed with a centred pivot, not the one set by the last Apply, so repeated
    // calls do not drift.
    qm::UIAnchoring a = button.anchoring();
    a.pivot = pivot;
    qm::Vec2 at; // where the layout puts the button: the point it is scaled about
    qm::UIBox box = qm::LayoutInParent(area.box, a, area.scaleFactor, &at);
    // Returns the pivot for one axis. With p 40, size 100 and lo 0, the centred edge would be at
    // -10; pivot 0.4 puts it at 0. A button as large as the parent stays centred.
    auto axis = [](float p, float size, float lo, float hi) {
        if (size <= 0 || size >= hi - lo) return 0.5f;
        if (p - size / 2 < lo) return (p - lo) / size;
        if (p + size / 2 > hi) return 1 - (hi - p) / size;
        return 0.5f;
    };
    qm::Vec2 size = box.size() * scale;
    return {axis(at.x, size.x, area.box.min.x, area.box.max.x),
            axis(at.y, size.y, area.box.min.y, area.box.max.y)};
}

void TouchButtonLook::Apply() {
    const float scale = static_cast<float>(TouchButtonSettings::GetSize()) / 100.f;
    for (const qm::Ref<qm::UIRect>& ref : Buttons) {
        qm::UIRect* r = ref.get();
        if (!r) continue;
        r->transform().SetLocalScale({scale, scale, 1});
        r->pivot = PivotKeepingInside(*r, scale);
    }
}
