// Screenshots of every boss of TestingBosses in the moments of its fight: at rest, winding
// up, attacking, flashing under a hit, dying, and what it leaves (its glow, butterflies,
// plants and coins), each as BOSS_NMOMENT.png (knight_1rest.png ...) in the folder given.
// The wizard (who cannot be hurt here) is set down out of the boss's range for the first,
// then a few strides before it; each picture is framed on the middle between the two, so
// that both are in it however far apart they stand.
//
//   qm_bossshots OUT_DIR
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/follow/CameraFollow.h"
#include "engine/render/Animator.h"
#include "engine/render/RenderSystem.h"
#include "game/app/GameSession.h"
#include "game/camera/CameraController.h"
#include "game/enemies/BatController.h"
#include "game/enemies/BossBase.h"
#include "game/enemies/DevilController.h"
#include "game/enemies/DevilProjectile.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/enemies/KnightController.h"
#include "game/enemies/ReaperController.h"
#include "game/enemies/TreeController.h"
#include "game/player/WizardController.h"
#include "tests/support/HeadlessPlatform.h"

namespace {

struct Boss {
    const char* name;
    float x;     // where it stands in TestingBosses
    float rest;  // where the wizard stands for the picture at rest (out of its range)
    float stand; // where the wizard stands, from the boss
    // The wind-up and the attack: true once the moment has come (checked every frame).
    std::function<bool(BossBase&, qm::World&)> windup, attack;
};

template <class T> bool Any(qm::World& w) {
    return !w.FindObjectsOfType<T>().empty();
}
bool InState(BossBase& b, const char* state) {
    auto* a = b.gameObject()->GetComponent<qm::Animator>();
    return a && a->IsInState(state);
}

// Puts the camera on the middle between the wizard and the boss, at once.
void FrameBoth(const WizardController& wizard, const BossBase& boss) {
    CameraController* c = CameraController::Instance.get();
    qm::CameraFollow* follow = c ? c->FollowCamera.get() : nullptr;
    if (!follow) return;
    float half = (boss.transform().position().x - wizard.transform().position().x) / 2;
    for (size_t i = 0; i < follow->targets().size(); ++i)
        if (follow->targets()[i].target.get() == wizard.gameObject())
            follow->SetTargetOffset(i, {half, follow->TargetOffset(i).y});
    follow->CenterOnTargets();
}

bool Shoot(GameSession& s, const WizardController& wizard, const BossBase& boss, const std::string& file) {
    if (!s.render()) return false;
    FrameBoth(wizard, boss);
    s.render()->RequestCapture();
    s.Frame();
    bool ok = s.render()->SavePNG(file);
    std::printf("%s%s\n", file.c_str(), ok ? "" : ": not written");
    return ok;
}

bool Pictures(const Boss& b, const std::string& out) {
    SessionOptions o;
    o.headless = true;
    GameSession s(std::move(o));
    if (!s.LoadScene("TestingBosses")) return false;
    s.Frames(30);
    qm::World& w = s.world();
    BossBase* boss = nullptr;
    for (BossBase* c : w.FindObjectsOfType<BossBase>())
        if (std::abs(c->transform().position().x - b.x) < 1) boss = c;
    WizardController* wizard = WizardController::Instance.get();
    if (!boss || !wizard) return false;
    wizard->InTesting = true;
    // At rest: the wizard still out of its range, then a few strides before it.
    float y = boss->transform().position().y;
    wizard->transform().SetPosition({b.x + b.rest, y, 0});
    s.Frames(40);
    std::string prefix = out + "/" + b.name + "_";
    bool ok = Shoot(s, *wizard, *boss, prefix + "1rest.png");
    wizard->transform().SetPosition({b.x + b.stand, y, 0});
    boss->TakenDamage = true;
    for (int i = 0; i < 60 * 12 && !b.windup(*boss, w); ++i)
        s.Frame();
    if (Any<TreeRoots>(w)) {
        // Roots crack the floor under the wizard: step him aside to show them.
        wizard->transform().SetPosition(wizard->transform().position() - qm::Vec3{2.5f, 0, 0});
        s.Frames(8);
    }
    ok = Shoot(s, *wizard, *boss, prefix + "2windup.png") && ok;
    for (int i = 0; i < 60 * 6 && !b.attack(*boss, w); ++i)
        s.Frame();
    s.Frames(8);
    ok = Shoot(s, *wizard, *boss, prefix + "3attack.png") && ok;
    boss->ApplyDamage(1);
    ok = Shoot(s, *wizard, *boss, prefix + "4hit.png") && ok;
    boss->ApplyDamage(9999);
    s.Frames(static_cast<int>((boss->DeathTime + 0.35f) * 60));
    ok = Shoot(s, *wizard, *boss, prefix + "5dying.png") && ok;
    // What it leaves: the glow, the butterflies and plants, the coins come to rest.
    for (int i = 0; i < 60 * 5 && !boss->deathEffectsDone(); ++i)
        s.Frame();
    s.Frames(90);
    ok = Shoot(s, *wizard, *boss, prefix + "6glow.png") && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm_bossshots OUT_DIR\n");
        return 2;
    }
    if (!qmtest::StartHeadlessPlatform().empty()) {
        std::fprintf(stderr, "qm_bossshots: %s\n", qmtest::StartHeadlessPlatform().c_str());
        return 1;
    }
    const Boss bosses[] = {
        {"knight", 38.5f, -12.5f, -8, [](BossBase& b, qm::World&) { return InState(b, "windup"); },
         [](BossBase&, qm::World& w) { return Any<EnemyProjectile>(w); }},
        {"tree", 72.5f, -14.3f, -8, [](BossBase&, qm::World& w) { return Any<TreeRoots>(w); },
         [](BossBase&, qm::World& w) { return Any<BatController>(w); }},
        {"reaper", 106.5f, -12.5f, -4, [](BossBase& b, qm::World&) { return InState(b, "taunt"); },
         [](BossBase&, qm::World& w) { return Any<BatController>(w); }},
        {"devil", 150.5f, -12.5f, -8, [](BossBase& b, qm::World&) { return InState(b, "windup"); },
         [](BossBase&, qm::World& w) { return Any<DevilProjectile>(w); }},
        {"cinder_knight", 190.5f, -14.5f, -12, [](BossBase& b, qm::World&) { return InState(b, "windup"); },
         [](BossBase&, qm::World& w) { return Any<EnemyProjectile>(w); }},
    };
    bool ok = true;
    for (const Boss& b : bosses)
        ok = Pictures(b, argv[1]) && ok;
    return ok ? 0 : 1;
}
