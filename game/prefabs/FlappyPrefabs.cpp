// The flight over the roofs: the game's object with its wizard on his quill, the scrolling
// roofs under the moon, the score on its plate, Tobbin and the burst of feathers; the
// chimney stacks that drift through it; and the glowing feather that leads there from a
// level.
#include <cmath>
#include <string>

#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/minigames/FlappyDetectors.h"
#include "game/minigames/FlappyGameController.h"
#include "game/prefabs/MenuParts.h"
#include "game/prefabs/Prefabs.h"
#include "game/state/WizardManager.h"

namespace {

constexpr float kPixel = 1.f / qm::kPixelsPerUnit;
// The height of the way through a stack, in units (the wizard on his quill is about one).
constexpr float kGap = 3.4f;

const qm::Sprite* Art(const char* sheet, const char* frame) {
    return qm::Resources::LoadSpriteSheet(std::string("Flappy/") + sheet).Find(frame);
}

qm::SpriteRenderer* Picture(qm::GameObject& parent, const char* name, const qm::Sprite* s, qm::Vec2 at,
                            const char* layer, int order) {
    qm::GameObject* go = parent.world().CreateObject(name, &parent.transform());
    go->transform().SetLocalPosition({at.x, at.y, 0});
    auto* r = go->AddComponent<qm::SpriteRenderer>();
    if (s) r->SetSprite(*s);
    r->sortingLayer = layer;
    r->sortingOrder = order;
    return r;
}

qm::GameObject* Trigger(qm::GameObject& parent, const char* name, qm::Vec2 centre, qm::Vec2 size) {
    qm::GameObject* go = parent.world().CreateObject(name, &parent.transform());
    go->SetLayer(qm::Layers::NameToLayer("Trigger"));
    go->transform().SetLocalPosition({centre.x, centre.y, 0});
    auto* box = go->AddComponent<qm::BoxCollider2D>();
    box->SetTrigger(true);
    box->SetSize(size);
    return go;
}

// The wizard's frame for the flight: the first of his costume's jump, legs tucked up on
// the quill (his first frame when a sheet has no jump).
const qm::Sprite* RiderFrame() {
    std::string sheet = "WizardSprites/wizard1";
    if (WizardManager* m = WizardManager::Instance.get())
        sheet = "WizardSprites/" + m->GetCostumeSpriteName();
    const qm::SpriteSheet& s = qm::Resources::LoadSpriteSheet(sheet);
    if (const qm::FrameTag* jump = s.Tag("jump"))
        if (const qm::Sprite* f = s.At(static_cast<size_t>(jump->from))) return f;
    return s.At(0);
}

void BuildWizard(qm::GameObject& game, FlappyGameController& c) {
    qm::World& w = game.world();
    qm::GameObject* wiz = w.CreateObject("FlappyWizard", &game.transform());
    wiz->SetTag("Player");
    wiz->SetLayer(qm::Layers::NameToLayer("Player"));
    wiz->transform().SetLocalPosition({-6, 0, 0});
    auto* body = wiz->AddComponent<qm::Rigidbody2D>();
    body->SetGravityScale(0);
    body->SetFreezeRotation(true);
    auto* circle = wiz->AddComponent<qm::CircleCollider2D>();
    circle->SetRadius(0.42f);
    circle->SetTrigger(true);
    // His feet sit on the quill's shaft; the pair's middle is the body's centre.
    Picture(*wiz, "Rider", RiderFrame(), {-2 * kPixel, -5 * kPixel}, "Player", 0);
    qm::SpriteRenderer* quill = Picture(*wiz, "Quill", Art("quill", "1"), {0, -6 * kPixel}, "Player", 1);
    quill->gameObject()->AddComponent<qm::Animator>()->graph = "FlappyQuill";
    c.Wizard = body;
}

// The roofs under the flight: the strip repeated across the widest screen and one repeat
// more, so that its wrap never shows an edge.
void BuildRoofs(qm::GameObject& game, FlappyGameController& c) {
    qm::World& w = game.world();
    qm::GameObject* roofs = w.CreateObject("Roofs", &game.transform());
    const qm::Sprite* strip = Art("roofs", "1");
    const float period = FlappyGameController::BackgroundPeriod;
    for (int k = -7; k <= 7; ++k)
        Picture(*roofs, "RoofStrip", strip, {static_cast<float>(k) * period, -8.5f}, "Background", 10);
    c.BGTileMap = roofs;

    // The moon and the stars hang still behind them.
    qm::GameObject* sky = w.CreateObject("Sky", &game.transform());
    Picture(*sky, "Moon", Art("sky", "moon"), {7.5f, 5.5f}, "Background", 0);
    const qm::Vec2 stars[] = {{-17, 7},    {-13.5f, 4.5f}, {-11, 8},  {-8, 6}, {-4.5f, 7.5f}, {-2, 4},
                              {1, 7},      {3.5f, 5},      {11, 7},   {13, 4}, {15.5f, 8},    {18, 5.5f},
                              {-15, 1.5f}, {-6, 2},        {5.5f, 1}, {16, 1}, {-19, 4},      {20, 2.5f}};
    int n = 0;
    for (qm::Vec2 at : stars)
        Picture(*sky, "Star", Art("sky", n++ % 3 == 0 ? "star2" : "star1"), at, "Background", 1);
}

void BuildScore(qm::GameObject& game, FlappyGameController& c) {
    qm::GameObject* ui = game.world().CreateObject("FlappyUI", &game.transform());
    auto* canvas = ui->AddComponent<qm::Canvas>();
    canvas->FitToScreen();
    ui->AddComponent<qm::UIRect>()->SetStretch();
    const menu::Look look(canvas->scaleFactor);
    qm::GameObject* plate = menu::Rect(ui, "ScorePlate", {0.5f, 1}, {200, 112}, {0, -88});
    auto* image = plate->AddComponent<qm::UIImage>();
    look.Frame(*image, look.panel);
    image->raycastTarget = false;
    c.ScoreText =
        menu::TextAt(plate, "ScoreText", "0", 72, menu::pal::kWhite, {0.5f, 0.5f}, {200, 112}, {0, 0});
}

void BuildTobbin(qm::GameObject& game, FlappyGameController& c) {
    qm::World& w = game.world();
    qm::GameObject* tobbin = w.CreateObject("Tobbin", &game.transform());
    tobbin->transform().SetLocalPosition({0, 0.5f, 0});
    // Hidden until the end; at his full 0.5 his picture is drawn at its own size.
    tobbin->transform().SetLocalScale({0, 0, 0});
    for (const char* mood : {"Laugh", "Cheer"}) {
        qm::GameObject* face = w.CreateObject(mood, &tobbin->transform());
        face->transform().SetLocalScale({2, 2, 1});
        auto* r = face->AddComponent<qm::SpriteRenderer>();
        r->sortingLayer = "Foreground";
        r->sortingOrder = 50;
        if (const qm::Sprite* s = Art("tobbin", std::string(mood) == "Laugh" ? "laugh1" : "cheer1"))
            r->SetSprite(*s);
        face->AddComponent<qm::Animator>()->graph = std::string("FlappyTobbin") + mood;
        face->SetActive(std::string(mood) == "Laugh");
    }
    c.Tobbin = tobbin;
}

void BuildDeathBurst(qm::GameObject& game, FlappyGameController& c) {
    qm::GameObject* go = game.world().CreateObject("FeatherBurst", &game.transform());
    auto* p = go->AddComponent<qm::ParticleSystem>();
    p->sortingLayer = "Effects";
    p->playOnAwake = false;
    p->looping = false;
    p->duration = 1;
    p->burstCount = 40;
    p->rateOverTime = 0;
    p->startLifetimeMin = 0.5f;
    p->startLifetimeMax = 1.2f;
    p->startSpeedMin = 2;
    p->startSpeedMax = 6;
    p->spread = 360;
    p->gravity = 4;
    p->startSizeMin = 1;
    p->startSizeMax = 2;
    p->startColor = Hex("#ffffff");
    p->endColor = Hex("#cbdbfc", 0);
    c.DeathParticles = p;
}

// A stack's pieces, from its end at the gap outwards (up for the hanging one, down for
// the rising one), each course a pixel or two aside from the last.
void BuildStack(qm::GameObject& section, const char* name, bool hanging, int lean) {
    qm::GameObject* stack = section.world().CreateObject(name, &section.transform());
    const float end = hanging ? kGap / 2 : -kGap / 2;
    const float dir = hanging ? 1 : -1;
    // The cap's top edge lies a pixel above the middle of its piece, the lip's lower edge
    // three below.
    const float y = hanging ? end + 3 * kPixel : end - kPixel;
    const char* endPiece = hanging ? "lip" : "pot";
    Picture(*stack, "End", Art("stack", endPiece), {0, y}, "Ground", 0);
    for (int k = 1; k <= 11; ++k) {
        const float shift = std::round(std::sin(static_cast<float>(k + lean) * 0.9f) * 1.4f) * kPixel;
        Picture(*stack, "Course", Art("stack", (k + lean) % 3 == 0 ? "brick2" : "brick1"),
                {shift, y + dir * static_cast<float>(k)}, "Ground", 0);
    }
    // The stack's body is deadly, from its end out past the screen's edge.
    const float length = 12;
    qm::GameObject* wall = Trigger(*stack, "Wall", {0, end + dir * length / 2}, {1.9f, length});
    wall->AddComponent<FlappyDeathDetector>();
}

} // namespace

void RegisterFlappyPrefabs() {
    // The flight. Its place is the middle of the band the wizard flies in and of the view.
    qm::Prefab::Register("FlappyGame", [](qm::GameObject& go) {
        auto* c = go.AddComponent<FlappyGameController>();
        qm::GameObject* spawn = go.world().CreateObject("SectionSpawnPoint", &go.transform());
        spawn->transform().SetLocalPosition({21, 0, 0});
        c->SectionSpawnPoint = spawn;
        BuildRoofs(go, *c);
        BuildWizard(go, *c);
        BuildDeathBurst(go, *c);
        BuildTobbin(go, *c);
        BuildScore(go, *c);
    });

    // One wall of the flight: a stack hanging from the sky and one rising from the roofs,
    // the gap between them at the section's place, and the score trigger in the gap.
    qm::Prefab::Register("FlappyPipeSection", [](qm::GameObject& go) {
        auto* body = go.AddComponent<qm::Rigidbody2D>();
        body->SetBodyType(qm::BodyType::Kinematic);
        const int lean = qm::Random::Range(0, 6);
        BuildStack(go, "Top", true, lean);
        BuildStack(go, "Bottom", false, lean + 3);
        Trigger(go, "Gap", {0, 0}, {0.5f, kGap})->AddComponent<FlappyScoreDetector>();
    });

    // The way into the flight from a level: a glowing feather; touched, it gives the wizard
    // its lightness, and his next death lifts him into the flight.
    qm::Prefab::Register("FlappyFeather", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Trigger"));
        auto* box = go.AddComponent<qm::BoxCollider2D>();
        box->SetTrigger(true);
        box->SetSize({1, 1});
        box->SetOffset({0, 0.5f});
        auto* sprite = go.AddComponent<qm::SpriteRenderer>();
        sprite->sortingLayer = "Items";
        if (const qm::Sprite* s = Art("feather", "1")) sprite->SetSprite(*s);
        go.AddComponent<qm::Animator>()->graph = "FlappyFeather";
        // Down drifts from it out of its nook and over the way below: something up there
        // is worth a look.
        auto* down = AddSparks(go, {2, 0, 0.3f, 0.7f, 2.5f, 4, 0.25f, "#ffffff", "#cbdbfc"});
        down->looping = true;
        down->rateOverTime = 3;
        down->direction = 180;
        down->spread = 70;
        down->startSizeMax = 1;
        down->playOnAwake = true;
        down->destroyWhenDone = false;
        go.AddComponent<FlappyLoadDetector>();
    });
}
