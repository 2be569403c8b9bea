// The circus chase: the challenge with its panels, the course's sections and finish, the
// spike wall, and the circus's props (trampolines, tightropes, cannons).
//
// The challenge is one template, "CircusChallenge", placed where the wizard starts the run
// (its place is his feet there): the booth around that place opens the challenge panel; the
// course begins 9.5 units to the right (on a tile's edge when the place is a tile's bottom
// middle), its sections' maps laid with their top 15 units above the start, so that each
// section's floor (its row 15) is the start's floor; the curtain closes the ring there while
// no course stands; the spike wall waits 8.5 units behind the start.
//
// Sections are maps in content/scenes/CircusSections, 30 tiles wide and 20 high, entered and
// left on the floor: any one follows any other at a run (their sketches are in
// tools/levels/sketches/CircusSections):
//   Poles       tent poles one, two and three tiles high, the monkey on a perch over the end
//   Trampoline  a trampoline up onto a stand four tiles high, a cannon hung over it
//   Tightrope   a tightrope fifteen tiles long over the pit of the tiger and the bearded lady
//   Cannons     two cannons hung over the ring firing four ways, crates, a gap of three
//   Gaps        gaps of three, four and three tiles over the dark
//   Steps       steps up to a stage, a leap of three to the far steps, the strong man on a
//               perch over the far end
// Finish is the end: the flag, and the ring's wall behind it.
//
// The chase: the wall rolls at 4 units/s while the wizard is within 8 units and four times
// as fast farther off, so a runner who keeps going (5.5 units/s) stays just ahead of it and
// one who stops for two seconds is caught.
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/level/MapPiece.h"
#include "game/level/ShootingBlock.h"
#include "game/level/Trampoline.h"
#include "game/minigames/CircusLevelController.h"
#include "game/minigames/LevelGenerator.h"
#include "game/minigames/SpikeWall.h"
#include "game/player/GamepadUiButton.h"
#include "game/prefabs/MenuParts.h"
#include "game/prefabs/Prefabs.h"
#include "game/ui/SignWords.h"

namespace pal = qm::ui_palette;

namespace {

const char* const kSections[] = {"Poles", "Trampoline", "Tightrope", "Cannons", "Gaps", "Steps"};

void Picture(qm::GameObject& go, const char* sheet, const char* frame, const char* sortingLayer = "Ground",
             int order = 0) {
    auto* s = go.AddComponent<qm::SpriteRenderer>();
    s->sortingLayer = sortingLayer;
    s->sortingOrder = order;
    if (const qm::Sprite* sp = qm::Resources::LoadSpriteSheet(sheet).Find(frame)) s->SetSprite(*sp);
}

qm::BoxCollider2D* Box(qm::GameObject& go, qm::Vec2 size, qm::Vec2 offset, bool trigger) {
    auto* box = go.AddComponent<qm::BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset(offset);
    box->SetTrigger(trigger);
    return box;
}

// A banner of words over the challenge panel: the failure's or the success's.
qm::GameObject* Banner(const menu::Look& look, qm::GameObject* parent, const char* name, qm::Color color,
                       qm::Ref<qm::UIText>& text) {
    // Narrower than the panel, so that it keeps clear of the coins in the corner.
    qm::GameObject* go = menu::Rect(parent, name, {0.5f, 0.5f}, {900, 120}, {0, 440});
    look.Frame(*go->AddComponent<qm::UIImage>(), look.panel);
    text = menu::TextAt(go, "Words", "", 44, color, {0.5f, 0.5f}, {860, 100}, {0, 0});
    return go;
}

void BuildPanels(qm::GameObject& go, CircusLevelController& c) {
    qm::World& w = go.world();
    qm::GameObject* ui = w.CreateObject("CircusUI", &go.transform());
    auto* canvas = ui->AddComponent<qm::Canvas>();
    canvas->FitToScreen();
    canvas->sortingOrder = 5; // over the HUD, under the pause menu
    ui->AddComponent<qm::UIRect>()->SetStretch();
    const menu::Look look(canvas->scaleFactor);

    qm::GameObject* panel = menu::Panel(look, ui, "CircusStartPanel", {1100, 700});
    menu::TextAt(panel, "Title", "THE CIRCUS CHASE", 64, pal::kGold, {0.5f, 1}, {1000, 90}, {0, -70});
    qm::UIText* how = menu::TextAt(panel, "HowTo",
                                   "Run the rings to the chequered flag before the spike wall catches you. "
                                   "Each course pays its coins the first time you finish it.",
                                   34, pal::kIce, {0.5f, 1}, {980, 130}, {0, -190});
    how->wordWrap = true;
    std::vector<menu::Item> items;
    const float ys[] = {-320, -430, -540};
    for (size_t i = 0; i < CircusLevelController::Courses().size(); ++i) {
        const std::string name = std::string("Course") + CircusLevelController::Courses()[i].name;
        menu::Item item =
            menu::Button(look, c.Items, panel, name.c_str(), "", {0.5f, 1}, {900, 96}, {0, ys[i]}, 40);
        c.CourseTexts[i] = item.go->GetComponentInChildren<qm::UIText>();
        const int course = static_cast<int>(i);
        menu::OnChoose(item, [&c, course] { c.StartChallenge(course); });
        items.push_back(item);
    }
    menu::Item leave =
        menu::Button(look, c.Items, panel, "CircusLeave", "Leave", {0.5f, 0}, {400, 84}, {0, 60});
    menu::OnChoose(leave, [&c] { c.Leave(); });
    items.push_back(leave);
    std::vector<menu::Item*> column;
    for (menu::Item& i : items)
        column.push_back(&i);
    menu::Column(column);
    panel->SetActive(false);

    Banner(look, ui, "CircusFailedPanel", pal::Hex(0xd95763), c.FailedText)->SetActive(false);
    Banner(look, ui, "CircusSuccessPanel", pal::kGold, c.SuccessText)->SetActive(false);
}

} // namespace

void RegisterCircusPrefabs() {
    qm::Prefab::Register("CircusChallenge", [](qm::GameObject& go) {
        qm::World& w = go.world();
        auto* c = go.AddComponent<CircusLevelController>();
        // The booth: stepping in opens the panel.
        go.SetLayer(qm::Layers::NameToLayer("Trigger"));
        Box(go, {3, 3}, {0, 1.5f}, true);

        // The booth's sign, just behind where the run starts.
        if (qm::GameObject* sign = w.Instantiate(
                qm::Prefab("Sign"), go.transform().position() + qm::Vec3{-2, 0, 0}, 0, &go.transform()))
            if (auto* words = sign->GetComponent<SignWords>()) words->Text = "CIRCUS CHASE|step in to run";

        qm::GameObject* gen = w.CreateObject("LevelGenerator", &go.transform());
        gen->transform().SetLocalPosition({9.5f, 15, 0});
        auto* g = gen->AddComponent<LevelGenerator>();
        for (const char* s : kSections)
            g->levelSections.emplace_back(std::string("CircusSection") + s);
        g->endSection = qm::Prefab("CircusFinish");

        qm::GameObject* wall = w.Instantiate(
            qm::Prefab("SpikeWall"), go.transform().position() + qm::Vec3{-8.5f, 0, 0}, 0, &go.transform());
        if (wall) {
            wall->SetName("SpikesWall");
            if (auto* sw = wall->GetComponent<SpikeWall>()) sw->startPoint = wall->transform().position();
        }

        qm::GameObject* gate = w.CreateObject("CircusCurtain", &go.transform());
        gate->transform().SetLocalPosition({9, 0, 0});
        gate->SetLayer(qm::Layers::NameToLayer("Ground"));
        Box(*gate, {1, 10}, {0, 5}, false);
        Picture(*gate, "Platforms/circus_curtain", "closed");
        c->Curtain = gate;

        BuildPanels(go, *c);
    });

    // The wall of spikes on its wheeled frame: its touch hurts as any enemy's, nothing harms it,
    // and it passes through the ground and everything but the wizard.
    qm::Prefab::Register("SpikeWall", [](qm::GameObject& go) {
        go.SetTag("Enemy");
        go.SetLayer(qm::Layers::NameToLayer("Enemy"));
        auto* body = go.AddComponent<qm::Rigidbody2D>();
        body->SetBodyType(qm::BodyType::Kinematic);
        body->SetFreezeRotation(true);
        qm::GameObject* touch = go.world().CreateObject("EnemyTouch", &go.transform());
        touch->SetLayer(qm::Layers::NameToLayer("Trigger"));
        Box(*touch, {2.4f, 12}, {0.2f, 6}, true);
        auto* s = go.AddComponent<qm::SpriteRenderer>();
        s->sortingLayer = "Enemies";
        go.AddComponent<qm::Animator>()->graph = "SpikeWall";
        auto* wall = go.AddComponent<SpikeWall>();
        wall->health = 1;
        wall->coinsToDrop = 0;
        wall->ShouldCreateDeathObject = false;
        wall->chaseSpeed = 4;
        wall->distanceToPlayer = 8;
    });

    for (const char* s : kSections) {
        std::string map = std::string("CircusSections/") + s;
        qm::Prefab::Register(std::string("CircusSection") + s,
                             [map](qm::GameObject& go) { go.AddComponent<MapPiece>()->Map = map; });
    }
    qm::Prefab::Register("CircusFinish", [](qm::GameObject& go) {
        go.AddComponent<MapPiece>()->Map = "CircusSections/Finish";
    });

    // The finish line: the chequered flag, and the trigger that ends the run, ten tiles high.
    qm::Prefab::Register("CircusFinishLine", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Trigger"));
        Box(go, {1, 10}, {0, 5}, true);
        Picture(go, "Platforms/circus_props", "flag", "Default");
        go.AddComponent<EndOfCircusChallenge>();
    });

    // A trampoline two tiles wide standing on the floor, its mat half a tile up. Its rims
    // slope down to the floor, so a walking wizard steps up over them onto the mat.
    qm::Prefab::Register("Trampoline", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Ground"));
        go.AddComponent<qm::PolygonCollider2D>()->SetPoints(
            {{-1.25f, 0}, {1.25f, 0}, {0.75f, Trampoline::kMatHeight}, {-0.75f, Trampoline::kMatHeight}});
        Picture(go, "Platforms/circus_props", "trampoline");
        go.AddComponent<Trampoline>();
    });

    // A tightrope from its place to the right, its length a field; the wizard walks its top.
    qm::Prefab::Register("Tightrope", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Ground"));
        go.AddComponent<Tightrope>();
    });

    // A circus cannon hung over the ring: a drum with four muzzles that fires bolts along them,
    // with a thump, every two seconds while the wizard is within eight units; it does not turn. Its bolts are
    // slower than a running wizard, so one fired after him never catches him up.
    qm::Prefab::Register("CircusCannon", [](qm::GameObject& go) {
        Picture(go, "Platforms/circus_props", "cannon", "Ground", 1);
        auto* block = go.AddComponent<ShootingBlock>();
        block->BulletPrefab = qm::Prefab("EnemyShot");
        block->SpinSpeed = 0;
        block->Frequency = 2;
        block->BulletSpeed = 5;
        block->Range = 8;
        block->ShotSound = SFXType::CannonFire;
    });
}
