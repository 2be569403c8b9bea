// The people of the game and the merchant's wagon: the travelling merchant on his
// stand, the wagon's keeper of the sales and its two potion counters.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/Door.h"
#include "game/npc/MerchantController.h"
#include "game/npc/SpeechBubble.h"
#include "game/npc/UpgradeShopController.h"
#include "game/npc/Villagers.h"
#include "game/prefabs/Prefabs.h"
#include "game/ui/WorldLabel.h"

namespace {

WorldLabel* Label(qm::GameObject& parent, const char* name, qm::Vec2 at, const char* hex) {
    qm::GameObject* o = parent.world().CreateObject(name, &parent.transform());
    o->transform().SetLocalPosition({at.x, at.y, 0});
    auto* l = o->AddComponent<WorldLabel>();
    l->pixelSize = 32;
    l->outline = true;
    qm::Color::Parse(hex, l->color);
    return l;
}

// A speech bubble whose tail's tip stands two pixels over the speaker's picture.
SpeechBubble* Bubble(qm::GameObject& speaker, qm::SpriteRenderer* picture) {
    qm::GameObject* o = speaker.world().CreateObject("Bubble", &speaker.transform());
    auto* bubble = o->AddComponent<SpeechBubble>();
    bubble->speaker = picture;
    bubble->offset = {0, 2.f / 16};
    return bubble;
}

qm::SpriteRenderer* Picture(qm::GameObject& go, const char* sheet, const char* frame, const char* layer) {
    auto* r = go.AddComponent<qm::SpriteRenderer>();
    r->sortingLayer = layer;
    if (const qm::Sprite* s = qm::Resources::LoadSpriteSheet(sheet).Find(frame)) r->SetSprite(*s);
    return r;
}

// A potion on its counter with the price over it and the sold-out sign, unseen
// until the wizard can take no more of what it sells. Using it buys one.
void BuildCounter(qm::GameObject& go, bool health) {
    go.SetLayer(qm::Layers::NameToLayer("Trigger"));
    auto* box = go.AddComponent<qm::BoxCollider2D>();
    box->SetTrigger(true);
    box->SetSize({1.5f, 2.f});
    box->SetOffset({0.f, 1.f});
    Picture(go, "Npc/counter", "1", "Default");
    qm::GameObject* potion = go.world().CreateObject("Potion", &go.transform());
    potion->transform().SetLocalPosition({0, 1.3f, 0});
    potion->AddComponent<qm::SpriteRenderer>()->sortingLayer = "Items";
    potion->AddComponent<qm::Animator>()->graph = health ? "HealthPotion" : "PowerPotion";
    auto* door = go.AddComponent<Door>();
    door->HealthPotion = health;
    door->DamagePotion = !health;
    Label(go, "Price", {0, 2.4f}, "#fbf236")->text = std::to_string(UpgradeShopController::UpgradeCost);
    WorldLabel* soldOut = Label(go, "SoldOut", {0, 3.1f}, "#d95763");
    soldOut->text = "Sold out";
    soldOut->alpha = 0;
    door->SoldOutCanvas = soldOut;
}

} // namespace

void RegisterNpcPrefabs() {
    // The merchant on his stand: his picture, the door that leads to his wagon,
    // his words in a bubble over him while the wizard is near.
    qm::Prefab::Register("Merchant", [](qm::GameObject& go) {
        auto* merchant = go.AddComponent<MerchantController>();
        qm::GameObject* stand = go.world().CreateObject("Stand", &go.transform());
        stand->SetLayer(qm::Layers::NameToLayer("Trigger"));
        auto* box = stand->AddComponent<qm::BoxCollider2D>();
        box->SetTrigger(true);
        box->SetSize({1.5f, 2.f});
        box->SetOffset({0.f, 1.f});
        qm::SpriteRenderer* picture = Picture(*stand, "Npc/merchant", "1", "Default");
        stand->AddComponent<Door>()->Merchant = true;
        // The reach of his words: wider than his door's, as a villager's.
        qm::GameObject* near = go.world().CreateObject("Near", &stand->transform());
        near->SetLayer(qm::Layers::NameToLayer("Trigger"));
        auto* reach = near->AddComponent<qm::BoxCollider2D>();
        reach->SetTrigger(true);
        reach->SetSize({4.f, 2.f});
        reach->SetOffset({0.f, 1.f});
        near->AddComponent<MerchantStand>()->Merchant = merchant;
        merchant->Stand = stand;
        merchant->MerchantText = Bubble(*stand, picture);
    });
    // A person of the town: a look of its own (or the one it is given), turned to
    // the wizard, with a line in a bubble over it while he stands near; there only
    // during the stretch of progress it is given (any time without one).
    qm::Prefab::Register("Villager", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Trigger"));
        auto* near = go.AddComponent<qm::BoxCollider2D>();
        near->SetTrigger(true);
        near->SetSize({4.f, 2.f});
        near->SetOffset({0.f, 1.f});
        auto* picture = go.AddComponent<qm::SpriteRenderer>();
        picture->sortingLayer = "Default";
        auto* looks = go.AddComponent<RandomNPC>();
        looks->SpriteRenderer = picture;
        looks->NPCSprites = {"Npc/villager",   "Npc/villager_b", "Npc/villager_c", "Npc/villager_d",
                             "Npc/villager_e", "Npc/villager_f", "Npc/villager_g"};
        looks->Show(looks->NPCSprites.front());
        SpeechBubble* bubble = Bubble(go, picture);
        auto* talk = go.AddComponent<DialougeNPC>();
        talk->SpriteRenderer = picture;
        talk->CanvasGroup = bubble;
        go.AddComponent<ConditionalNpc>();
    });
    qm::Prefab::Register("UpgradeShop", [](qm::GameObject& go) { go.AddComponent<UpgradeShopController>(); });
    qm::Prefab::Register("HealthCounter", [](qm::GameObject& go) { BuildCounter(go, true); });
    qm::Prefab::Register("PowerCounter", [](qm::GameObject& go) { BuildCounter(go, false); });
}
