// The objects every level is built from: the wizard's spawner, the camera, doors.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/follow/CameraFollow.h"
#include "engine/follow/TransitionManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/camera/CameraController.h"
#include "game/level/Door.h"
#include "game/level/Lava.h"
#include "game/level/LevelDoorNumber.h"
#include "game/player/WizardSpawner.h"
#include "game/prefabs/Prefabs.h"
#include "game/scenery/WorldDress.h"
#include "game/ui/WorldLabel.h"

void BuildDoor(qm::GameObject& go, const char* graph) {
    go.SetLayer(qm::Layers::NameToLayer("Trigger"));
    auto* sprite = go.AddComponent<qm::SpriteRenderer>();
    sprite->sortingLayer = "Default";
    go.AddComponent<qm::Animator>()->graph = graph;
    auto* box = go.AddComponent<qm::BoxCollider2D>();
    box->SetTrigger(true);
    // The whole doorway, two tiles wide, and higher than the wizard, so that he is
    // at the door wherever he stands before it.
    box->SetSize({2.f, 2.5f});
    box->SetOffset({0.f, 1.25f});
    // The lock sign under the door, shown while the way on is closed.
    qm::GameObject* lock = go.world().CreateObject("DoorLock", &go.transform());
    lock->transform().SetLocalPosition({0, 1.2f, 0});
    auto* padlock = lock->AddComponent<qm::SpriteRenderer>();
    padlock->sortingLayer = "Items";
    lock->AddComponent<qm::Animator>()->graph = "DoorLock";
    // The prompt over the door, shown while the wizard is at it.
    qm::GameObject* prompt = go.world().CreateObject("DoorPrompt", &go.transform());
    prompt->transform().SetLocalPosition({0, 3.75f, 0}); // over the arch
    auto* picture = prompt->AddComponent<qm::SpriteRenderer>();
    picture->sortingLayer = "Items";
    qm::GameObject* keyName = go.world().CreateObject("Key", &prompt->transform());
    auto* key = keyName->AddComponent<WorldLabel>();
    key->pixelSize = 32;
    key->offset = {0, 0.03f}; // on the key cap's face
    qm::Color::Parse("#222034", key->color);
    qm::Color::Parse("#cbdbfc", key->shadow);
    auto* door = go.AddComponent<Door>();
    door->Prompt = prompt;
    door->PromptPicture = picture;
    door->PromptKey = key;
    prompt->SetActive(false);
}

void RegisterLevelPrefabs() {
    qm::Prefab::Register("WizardSpawner", [](qm::GameObject& go) { go.AddComponent<WizardSpawner>(); });

    qm::Prefab::Register("MainCamera", [](qm::GameObject& go) {
        go.AddComponent<qm::Camera>();
        go.AddComponent<qm::CameraFollow>();
        go.AddComponent<qm::TransitionManager>()->startCovered = true;
        go.AddComponent<CameraController>();
    });

    // A pool of lava: its rectangle in the scene is the deadly area; its look is
    // painted with the lava tiles.
    qm::Prefab::Register("Lava", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Hazard"));
        go.AddComponent<qm::BoxCollider2D>()->SetTrigger(true);
        go.AddComponent<Lava>();
    });

    // A costume on its stand: the wizard in that costume, its price over it with a
    // spinning coin, its bonuses under it. Using it buys or puts on the costume.
    qm::Prefab::Register("CostumeDoor", [](qm::GameObject& go) {
        qm::World& w = go.world();
        go.SetLayer(qm::Layers::NameToLayer("Trigger"));
        auto* box = go.AddComponent<qm::BoxCollider2D>();
        box->SetTrigger(true);
        box->SetSize({1.5f, 2.f});
        box->SetOffset({0.f, 1.f});
        auto* figure = go.AddComponent<qm::SpriteRenderer>();
        figure->sortingLayer = "Items";
        auto label = [&](const char* name, qm::Vec2 at, int size, const char* hex) {
            qm::GameObject* o = w.CreateObject(name, &go.transform());
            o->transform().SetLocalPosition({at.x, at.y, 0});
            auto* l = o->AddComponent<WorldLabel>();
            l->pixelSize = size;
            qm::Color::Parse(hex, l->color);
            return l;
        };
        auto* door = go.AddComponent<Door>();
        door->Costume = true;
        door->CostumeSprite = figure;
        door->CostumeCostText = label("Price", {0.35f, 2.6f}, 32, "#fbf236");
        // The bonuses in two lines under the stand, each after its mark: a heart for
        // health, an orb for power.
        auto mark = [&](const char* name, qm::Vec2 at) {
            qm::GameObject* o = w.CreateObject(name, &go.transform());
            o->transform().SetLocalPosition({at.x, at.y, 0});
            auto* r = o->AddComponent<qm::SpriteRenderer>();
            r->sortingLayer = "Items";
            if (const qm::Sprite* s = qm::Resources::LoadSpriteSheet("Items/costume_bonus").Find(name))
                r->SetSprite(*s);
        };
        mark("heart", {-0.5f, -0.5f});
        mark("orb", {-0.5f, -1.125f});
        door->CostumeHealthText = label("Health", {0.125f, -0.4375f}, 32, "#d95763");
        door->CostumePowerText = label("Power", {0.125f, -1.0625f}, 32, "#5fcde4");
        qm::GameObject* coin = w.CreateObject("SpinningCoin", &go.transform());
        coin->transform().SetLocalPosition({-0.45f, 2.6f, 0});
        coin->AddComponent<qm::SpriteRenderer>()->sortingLayer = "Items";
        coin->AddComponent<qm::Animator>()->graph = "Coin";
        door->SpinningCoin = coin;
    });

    // The door of a level in a level-select room: a door with its level's number over it.
    qm::Prefab::Register("LevelDoor", [](qm::GameObject& go) {
        BuildDoor(go, "LevelDoor");
        go.AddComponent<WorldDress>()->Sheets = {"", "Items/level_door_circus", "", ""};
        auto* number = go.AddComponent<WorldLabel>();
        number->pixelSize = 32;
        number->offset = {0, 2.58f}; // on the plaque over the arch
        qm::Color::Parse("#eec39a", number->color);
        auto* numberer = go.AddComponent<LevelDoorNumber>();
        // A finished level's star, on the wall to the right of the plaque.
        qm::GameObject* star = go.world().CreateObject("FinishedMark", &go.transform());
        star->transform().SetLocalPosition({0.62f, 2.58f, 0});
        auto* mark = star->AddComponent<WorldLabel>();
        mark->text = "\xE2\x98\x85"; // a five-pointed star
        mark->pixelSize = 32;
        mark->outline = true;
        qm::Color::Parse("#fbf236", mark->color);
        star->SetActive(false);
        numberer->FinishedMark = mark;
        // The room-number sign on the ground to the left of the door, telling by its
        // star or question mark whether the level's secret is found.
        qm::GameObject* sign = go.world().CreateObject("RoomNumber", &go.transform());
        sign->transform().SetLocalPosition({-1.625f, 0, 0});
        BuildRoomNumberSign(*sign);
    });

    qm::Prefab::Register("Door", [](qm::GameObject& go) {
        BuildDoor(go, "Door");
        go.AddComponent<WorldDress>()->Sheets = {"", "Items/door_circus", "", ""};
    });
}
