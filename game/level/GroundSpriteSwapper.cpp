/*
 * Update treats group and switchSprite as one-shot requests: it acts on a flag that is set and
 * clears it again. It works with the parent and renderer that Start looks up.
 */
#include "game/level/GroundSpriteSwapper.h"

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

void GroundSpriteSwapper::VisitFields(qm::FieldVisitor& v) {
    v.Field("switchSprite", switchSprite);
    v.Field("group", group);
    v.Field("spriteSelected", spriteSelected);
}

void GroundSpriteSwapper::Start() {
    SetEnabled(false);
    parent = world().Find("Ground");
    spriteRenderer = gameObject()->GetComponent<qm::SpriteRenderer>();
}

void GroundSpriteSwapper::Update() {
    if (group) {
        if (qm::GameObject* p = parent.get()) transform().SetParent(&p->transform(), true);
        group = false;
    }
    if (switchSprite) {
        if (!groundSprites.empty()) {
            int n = static_cast<int>(groundSprites.size());
            // Past the last index the choice wraps to 0, and a negative index also restarts there:
            // with 3 sprites, 1 gives 2, 2 gives 0 and -5 gives 0.
            spriteSelected = spriteSelected + 1 >= n || spriteSelected < 0 ? 0 : spriteSelected + 1;
            if (spriteRenderer) spriteRenderer->SetSprite(groundSprites[static_cast<size_t>(spriteSelected)]);
        }
        switchSprite = false;
    }
}
