/*
 * Picks the platform's picture by the scene's world and carries the wizard by making him a child
 * of the platform while he stands on its board. Entering the trigger is not enough: the solid
 * collider must hold him.
 */
#include "game/level/MovingPlatform.h"

#include <cctype>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"

// Letter case is ignored, so "W02L05" gives 2; a name with none of the four marks gives 0.
int MovingPlatform::WorldOfScene(std::string_view sceneName) {
    std::string lower(sceneName);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int world = 0;
    const char* names[] = {"w01", "w02", "w03", "w04"};
    for (int i = 0; i < 4; ++i)
        if (lower.find(names[i]) != std::string::npos) world = i + 1;
    return world;
}

void MovingPlatform::Start() {
    if (!SpriteRenderer) SpriteRenderer = gameObject()->GetComponent<qm::SpriteRenderer>();
    const std::optional<qm::Sprite>* sprites[] = {&W01, &W02, &W03, &W04};
    int w = WorldOfScene(world().activeSceneName());
    // World 0 would index before the array, so it is ruled out first; a world without a sprite
    // keeps the present picture.
    if (w > 0 && SpriteRenderer && *sprites[w - 1]) SpriteRenderer->SetSprite(**sprites[w - 1]);
}

// The first collider that is not a trigger, or null, in which case nobody can ride.
qm::Collider2D* MovingPlatform::board() const {
    for (qm::Collider2D* c : gameObject()->GetComponents<qm::Collider2D>())
        if (!c->isTrigger()) return c;
    return nullptr;
}

void MovingPlatform::OnTriggerEnter(qm::Collider2D* other) {
    if (!other || other->isTrigger()) return;
    qm::GameObject* go = other->bodyObject();
    if (!go->CompareTag("Player")) return;
    qm::Collider2D* top = board();
    bool stands = top && top->Holds(*other);
    qm::Transform* rider = &go->transform();
    if (stands && rider->parent() != &transform()) rider->SetParent(&transform(), true);
    if (!stands && rider->parent() == &transform()) rider->SetParent(nullptr, true);
}

void MovingPlatform::OnTriggerExit(qm::Collider2D* other) {
    if (!other) return;
    qm::GameObject* go = other->bodyObject();
    // Only its own rider: the wizard may already stand on the next platform.
    if (go->CompareTag("Player") && go->transform().parent() == &transform())
        go->transform().SetParent(nullptr, true);
}

void MovingPlatform::LetGo() {
    // Loops over a copy, because SetParent changes the list of children.
    for (qm::Transform* child : std::vector<qm::Transform*>(transform().children()))
        if (child->gameObject()->CompareTag("Player") && !child->gameObject()->IsDestroyPending())
            child->SetParent(nullptr, true);
}
