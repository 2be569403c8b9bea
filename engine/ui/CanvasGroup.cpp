#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

#include "engine/ui/Canvas.h"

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
    // From the canvas's object down, the same order the canvas collects its elements in.
    std::vector<const GameObject*> chain;
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        chain.push_back(t->gameObject());
        if (t->gameObject()->GetComponent<Canvas>()) break;
    }
    CanvasGroupState s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        s = ApplyGroups(**it, s);
    return s;
}

} // namespace qm
