// Moving platforms and the tutorial's control hints.
//
// A platform's position is the middle of its top edge, so the waypoints of a loop
// trace where the wizard's feet ride. Its body is kinematic and moves with its
// object; the wizard in the ride area on top becomes its child and moves with it.
#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/MovingPlatform.h"
#include "game/level/MovingPlatformController.h"
#include "game/level/TutorialPlatformSwitcher.h"
#include "game/prefabs/Prefabs.h"
#include "game/ui/WorldLabel.h"

namespace {
constexpr float kPlatformWidth = 3;             // tiles
constexpr float kPlatformThickness = 10.f / 16; // the drawn board, without what hangs under it
constexpr float kRideHeight = 0.4f;             // the ride area above the top

std::optional<qm::Sprite> PlatformFrame(const char* name) {
    const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet("Platforms/platform");
    if (const qm::Sprite* s = sheet.Find(name)) return *s;
    return std::nullopt;
}

// A line of a hint: the touch buttons' pictures (frames of UI/touch_buttons) and words after them.
struct HintLine {
    std::vector<const char*> pictures;
    const char* text;
};

qm::GameObject* Hint(qm::GameObject& parent, const char* name, std::vector<HintLine> lines) {
    qm::GameObject* group = parent.world().CreateObject(name, &parent.transform());
    // One band under all the lines, as wide as the widest, drawn by the first.
    float widest = 0;
    for (const HintLine& line : lines) {
        qm::Vec2 size = qm::Draw2D::Measure(line.text, 32);
        widest = std::max(widest, size.x + static_cast<float>(line.pictures.size()) * (size.y + 6));
    }
    constexpr float kLineStep = 0.7f;
    float y = 0;
    const qm::SpriteSheet& buttons = qm::Resources::LoadSpriteSheet("UI/touch_buttons");
    for (const HintLine& line : lines) {
        qm::GameObject* o = parent.world().CreateObject("Hint", &group->transform());
        o->transform().SetLocalPosition({0, y, 0});
        auto* l = o->AddComponent<WorldLabel>();
        l->text = line.text;
        for (const char* picture : line.pictures)
            if (const qm::Sprite* p = buttons.Find(picture)) l->pictures.push_back(*p);
        l->pixelSize = 32;
        qm::Color::Parse("#ffffff", l->color);
        // Over the sky's pale bands: outlined, on a dim band.
        l->outline = true;
        if (y == 0) {
            l->plate = 0.55f;
            l->plateWidth = widest;
            l->plateBelow = kLineStep * static_cast<float>(lines.size() - 1);
        }
        y -= kLineStep;
    }
    return group;
}
} // namespace

void RegisterPlatformPrefabs() {
    // A loop of four corners, 6 wide and 3 high, with two platforms half a loop apart.
    qm::Prefab::Register("MovingPlatforms", [](qm::GameObject& go) {
        auto* c = go.AddComponent<MovingPlatformController>();
        c->Waypoints = {{0, 0}, {6, 0}, {6, 3}, {0, 3}};
        c->NumberOfPlatforms = 2;
        c->Speed = 2;
        c->PlatformPrefab = qm::Prefab("MovingPlatform");
    });

    qm::Prefab::Register("MovingPlatform", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Ground"));
        auto* body = go.AddComponent<qm::Rigidbody2D>();
        body->SetBodyType(qm::BodyType::Kinematic);
        body->SetFreezeRotation(true);
        auto* board = go.AddComponent<qm::BoxCollider2D>();
        board->SetSize({kPlatformWidth, kPlatformThickness});
        board->SetOffset({0, -kPlatformThickness / 2});
        board->SetFriction(0.f);
        board->SetOneWay(true);
        qm::GameObject* ride = go.world().CreateObject("RideArea", &go.transform());
        ride->SetLayer(qm::Layers::NameToLayer("Trigger"));
        auto* area = ride->AddComponent<qm::BoxCollider2D>();
        area->SetTrigger(true);
        area->SetSize({kPlatformWidth, kRideHeight});
        area->SetOffset({0, kRideHeight / 2});
        auto* sprite = go.AddComponent<qm::SpriteRenderer>();
        sprite->sortingLayer = "Ground";
        if (std::optional<qm::Sprite> hub = PlatformFrame("hub")) sprite->SetSprite(*hub);
        auto* p = go.AddComponent<MovingPlatform>();
        p->SpriteRenderer = sprite;
        p->W01 = PlatformFrame("w01");
        p->W02 = PlatformFrame("w02");
        p->W03 = PlatformFrame("w03");
        p->W04 = PlatformFrame("w04");
    });

    // The tutorial's hints, one set per kind of control; the set of the device in use is shown.
    qm::Prefab::Register("TutorialHints", [](qm::GameObject& go) {
        auto* s = go.AddComponent<TutorialPlatformSwitcher>();
        // The touch hints show the buttons themselves, as the player sees them on the screen.
        s->MobileElements = Hint(go, "MobileElements",
                                 {{{"left", "right"}, "hold to walk"},
                                  {{"jump"}, "jump"},
                                  {{"shoot"}, "shoot"},
                                  {{"door"}, "opens a door"}});
        // The keyboard's and the pad's name the player's keys and buttons, as they are now.
        s->KeyboardElements = Hint(go, "KeyboardElements",
                                   {{{}, "{keys:MoveLeft} and {keys:MoveRight} to walk"},
                                    {{}, "{keys:Jump} to jump, {keys:Shoot} to shoot"},
                                    {{}, "{keys:Use} opens doors"}});
        s->GamepadElements = Hint(go, "GamepadElements",
                                  {{{}, "The stick or the D-pad to walk"},
                                   {{}, "{pad:Jump} to jump, {pad:Shoot} to shoot"},
                                   {{}, "{pad:Use} opens doors"}});
        s->BindWordsOf(s->KeyboardElements.get());
        s->BindWordsOf(s->GamepadElements.get());
    });
}
