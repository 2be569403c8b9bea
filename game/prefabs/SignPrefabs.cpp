// Notice boards: a wooden board on two posts with its words standing over it on a
// plate (game/ui/SignWords.h), for the tutorial's lessons and the names of the hubs' doors.
// A world with a board of its own (the circus's painted one) shows it in its scenes.
#include <string>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/MovingPlatform.h"
#include "game/prefabs/Prefabs.h"
#include "game/ui/SignWords.h"

void RegisterSignPrefabs() {
    qm::Prefab::Register("Sign", [](qm::GameObject& go) {
        auto* board = go.AddComponent<qm::SpriteRenderer>();
        board->sortingLayer = "Items";
        board->sortingOrder = -2; // behind the coins and chests that may stand by it
        const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet("Items/sign");
        const int world = MovingPlatform::WorldOfScene(go.world().activeSceneName());
        const qm::Sprite* s = world > 0 ? sheet.Find("w0" + std::to_string(world)) : nullptr;
        if (!s) s = sheet.Find("1");
        if (s) board->SetSprite(*s);
        go.AddComponent<SignWords>();
    });
}
