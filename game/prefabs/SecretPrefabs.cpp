// The moor's secrets: the room-number signs of the level doors, the letters hidden in
// the levels, the secret word's door and the hidden room of wizards behind it, and the
// town's coffee stairs. In the circus a room-number sign's dim plate is plum in a red rim.
#include <string>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/Door.h"
#include "game/level/RoomNumberController.h"
#include "game/level/SecretCoffeeStairs.h"
#include "game/level/SecretEntryController.h"
#include "game/level/SecretLetter.h"
#include "game/prefabs/Prefabs.h"
#include "game/scenery/WorldDress.h"
#include "game/ui/WorldLabel.h"

namespace {

constexpr int kStairSteps = 3;    // steps up to the ledge, a tile each
constexpr float kWallHeight = 4;  // the secret door's wall, up to the hidden room's roof
constexpr int kRoomWizards = 5;   // figures in the hidden room
constexpr float kWizardPitch = 2; // units between them

qm::SpriteRenderer* Picture(qm::GameObject& go, const char* sheet, const char* frame, const char* layer) {
    auto* r = go.AddComponent<qm::SpriteRenderer>();
    r->sortingLayer = layer;
    if (const qm::Sprite* s = qm::Resources::LoadSpriteSheet(sheet).Find(frame)) r->SetSprite(*s);
    return r;
}

qm::GameObject* Child(qm::GameObject& parent, const char* name, qm::Vec2 at) {
    qm::GameObject* go = parent.world().CreateObject(name, &parent.transform());
    go->transform().SetLocalPosition({at.x, at.y, 0});
    return go;
}

// A column of stone blocks from the ground up, `height` tiles high, solid; its top a tread.
void StoneColumn(qm::GameObject& go, int height) {
    go.SetLayer(qm::Layers::NameToLayer("Ground"));
    auto* box = go.AddComponent<qm::BoxCollider2D>();
    box->SetSize({1, static_cast<float>(height)});
    box->SetOffset({0, height / 2.f});
    for (int i = 0; i < height; ++i) {
        qm::GameObject* block = Child(go, "Block", {0, static_cast<float>(i)});
        Picture(*block, "Scenery/coffee_stairs", i == height - 1 ? "tread" : "riser", "Ground");
    }
}

} // namespace

void BuildRoomNumberSign(qm::GameObject& go) {
    auto* r = go.AddComponent<qm::SpriteRenderer>();
    r->sortingLayer = "Items";
    r->sortingOrder = -3; // behind whatever stands in front of it
    go.AddComponent<RoomNumberController>();
    go.AddComponent<WorldDress>()->Sheets = {"", "Items/room_numbers_circus", "", ""};
}

void RegisterSecretPrefabs() {
    // A room-number sign standing on its own, for the level named by its "Level".
    qm::Prefab::Register("RoomNumber", [](qm::GameObject& go) { BuildRoomNumberSign(go); });

    // A letter of the phrase: its "Letter" and its "TargetColor"; the wizard lights it
    // by touching it. Placed at the centre of its cell.
    qm::Prefab::Register("SecretLetter", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Trigger"));
        auto* box = go.AddComponent<qm::BoxCollider2D>();
        box->SetTrigger(true);
        box->SetSize({1.f, 1.25f});
        auto* r = go.AddComponent<qm::SpriteRenderer>();
        r->sortingLayer = "Items";
        r->sortingOrder = -4;
        auto* letter = go.AddComponent<SecretLetter>();
        letter->SpriteRenderer = r;
        auto* sparks = Child(go, "Sparkle", {0, 0})->AddComponent<qm::ParticleSystem>();
        sparks->sortingLayer = "Effects";
        sparks->playOnAwake = false;
        sparks->duration = 0.3f;
        sparks->burstCount = 14;
        sparks->rateOverTime = 0;
        sparks->startLifetimeMin = 0.4f;
        sparks->startLifetimeMax = 0.8f;
        sparks->startSpeedMin = 1;
        sparks->startSpeedMax = 2.5f;
        letter->Sparkle = sparks;
    });

    // The secret word's door, set in the wall of the hidden room (the stone column to
    // its right keeps the wizard out until the room is open). Using it opens the panel.
    qm::Prefab::Register("SecretWordDoor", [](qm::GameObject& go) {
        BuildDoor(go, "Door");
        Door* door = go.GetComponent<Door>();
        door->SecretWordEntry = true;
        if (qm::Transform* lock = go.transform().Find("DoorLock")) lock->gameObject()->SetActive(false);
        StoneColumn(*Child(go, "Wall", {2, 0}), static_cast<int>(kWallHeight));
    });

    // The hidden room of wizards: the figures in their costumes, the name over them and
    // the sparks of its opening, around the room's floor at the object's position. Its
    // "OpenSecretEntryDoor" is the secret word's door.
    qm::Prefab::Register("HiddenRoom", [](qm::GameObject& go) {
        auto* c = go.AddComponent<SecretEntryController>();
        for (int i = 0; i < kRoomWizards; ++i) {
            const float x = (static_cast<float>(i) - (kRoomWizards - 1) / 2.f) * kWizardPitch;
            qm::GameObject* w = Child(go, "HiddenWizard", {x, 0});
            const std::string sheet = "WizardSprites/wizard" + std::to_string(i + 2);
            qm::SpriteRenderer* r = Picture(*w, sheet.c_str(), "1", "Items");
            r->flipX = x > 0; // all turned to the middle of the room
            c->HiddenWizards.push_back(w);
        }
        qm::GameObject* title = Child(go, "RoomName", {0, 2.6f});
        auto* label = title->AddComponent<WorldLabel>();
        label->text = "The hidden room of wizards";
        label->pixelSize = 32;
        label->outline = true;
        qm::Color::Parse("#fbf236", label->color);
        c->HiddenWizards.push_back(title);
        // A slow glimmer in the air of the open room.
        qm::GameObject* glimmer = Child(go, "Glimmer", {0, 1.5f});
        auto* g = glimmer->AddComponent<qm::ParticleSystem>();
        g->sortingLayer = "Effects";
        g->looping = true;
        g->rateOverTime = 4;
        g->startLifetimeMin = 1.5f;
        g->startLifetimeMax = 2.5f;
        g->startSpeedMin = 0.2f;
        g->startSpeedMax = 0.6f;
        g->direction = 90;
        g->spread = 120;
        qm::Color::Parse("#fbf236", g->startColor);
        g->endColor = g->startColor;
        g->endColor.a = 0;
        c->HiddenWizards.push_back(glimmer);
        // The burst when the word first opens the room.
        qm::GameObject* burst = Child(go, "OpenBurst", {-(kRoomWizards + 1) / 2.f * kWizardPitch + 1, 1.5f});
        auto* p = burst->AddComponent<qm::ParticleSystem>();
        p->sortingLayer = "Effects";
        p->playOnAwake = false;
        p->duration = 0.5f;
        p->burstCount = 40;
        p->rateOverTime = 0;
        p->startLifetimeMin = 0.6f;
        p->startLifetimeMax = 1.2f;
        p->startSpeedMin = 2;
        p->startSpeedMax = 5;
        p->startSizeMax = 2;
        p->gravity = 4;
        qm::Color::Parse("#fbf236", p->startColor);
        qm::Color::Parse("#df7126", p->endColor);
        p->endColor.a = 0;
        c->ParticleSystem = p;
    });

    // The coffee stairs: steps of street stone rising to the right, a tile each, from
    // the object's position on the street.
    qm::Prefab::Register("CoffeeStairs", [](qm::GameObject& go) {
        auto* c = go.AddComponent<SecretCoffeeStairs>();
        qm::GameObject* stairs = Child(go, "Stairs", {0, 0});
        for (int i = 0; i < kStairSteps; ++i)
            StoneColumn(*Child(*stairs, "Step", {static_cast<float>(i), 0}), i + 1);
        stairs->SetActive(false);
        c->Stairs = stairs;
    });
}
