#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

namespace qm {

void CanvasGroup::VisitFields(FieldVisitor& v) {
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
}

CanvasGroupState ApplyGroups(const GameObject& go, CanvasGroupState s) {
    for (CanvasGroup* g : go.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        s.alpha *= std::clamp(g->alpha, 0.f, 1.f);
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

CanvasGroupState GroupStateOf(const GameObject& go) {
    // From the root down, the same order a canvas collects its elements in. Groups above a canvas count
    // too: fading a menu fades the canvases nested in it.
    std::vector<const GameObject*> chain;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        chain.push_back(t->gameObject());
    CanvasGroupState s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        s = ApplyGroups(**it, s);
    return s;
}

} // namespace qm
