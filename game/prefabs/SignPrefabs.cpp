// Notice boards: a wooden board on two posts with its words standing over it on a
// plate (game/ui/SignWords.h), for the tutorial's lessons and the names of the hubs' doors.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/prefabs/Prefabs.h"
#include "game/ui/SignWords.h"

void RegisterSignPrefabs() {
    qm::Prefab::Register("Sign", [](qm::GameObject& go) {
        auto* board = go.AddComponent<qm::SpriteRenderer>();
        board->sortingLayer = "Items";
        board->sortingOrder = -2; // behind the coins and chests that may stand by it
        if (const qm::Sprite* s = qm::Resources::LoadSpriteSheet("Items/sign").Find("1"))
            board->SetSprite(*s);
        go.AddComponent<SignWords>();
    });
}
