#include "tests/game/support/BossBot.h"

#include <cmath>

#include "engine/core/World.h"
#include "game/enemies/BatController.h"
#include "game/enemies/BossBase.h"
#include "game/enemies/DevilController.h"
#include "game/enemies/DevilProjectile.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/enemies/KnightController.h"
#include "game/enemies/ReaperController.h"
#include "game/enemies/TreeController.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "tests/game/support/Harness.h"
#include "tests/game/support/KeyboardPaths.h"

namespace {
using namespace keyboard;

// How far from the knight's middle to stand: beyond his blade, within a sure shot.
constexpr float kNearest = 5.5f, kFarthest = 8.f;
} // namespace

BossBase* BossBot::Boss() const {
    BossBase* nearest = nullptr;
    float best = 1e9f;
    WizardController* w = h_.wizard();
    qm::Vec2 p = w ? w->transform().position().xy() : qm::Vec2{};
    for (BossBase* b : h_.world().FindObjectsOfType<BossBase>())
        if (b->Health > 0)
            if (float d = std::fabs(b->transform().position().x - p.x); d < best) best = d, nearest = b;
    return nearest;
}

void BossBot::Step() {
    h_.Release(kJump);
    h_.Release(kShoot);
    if (shootCooldown_ > 0) --shootCooldown_;
    if (jumpCooldown_ > 0) --jumpCooldown_;
    WizardController* w = h_.wizard();
    BossBase* boss = Boss();
    if (WizardLife* life = WizardLife::Instance.get()) {
        if (lastHealth_ >= 0 && life->Health < lastHealth_) hits_ += lastHealth_ - life->Health;
        lastHealth_ = life->Health;
    }
    if (!w || !boss || WizardController::Dead()) {
        walk_.Hold(0);
        h_.Step();
        return;
    }
    if (home_.x == 0 && home_.y == 0) home_ = boss->transform().position().xy();
    qm::Vec2 p = w->transform().position().xy();
    qm::Vec2 b = boss->transform().position().xy();
    float dx = b.x - p.x;
    int toward = dx > 0 ? 1 : -1;
    float gap = std::fabs(dx);
    bool grounded = w->groundedNow();
    int dir = 0;
    bool jump = false;
    auto keep = [&](float nearest, float farthest) {
        if (gap < nearest)
            dir = -toward;
        else if (gap > farthest)
            dir = toward;
    };
    if (auto* knight = dynamic_cast<KnightController*>(boss)) {
        // Back off while he closes in, follow while he walks away, hold still in between.
        keep(kNearest + (knight->_moveDir == -toward ? 1.f : 0.f), kFarthest);
        // Jump each cut just before it arrives.
        for (EnemyProjectile* shot : h_.world().FindObjectsOfType<EnemyProjectile>()) {
            float sx = shot->transform().position().x - p.x;
            float sy = shot->transform().position().y - p.y;
            if (sx > 0.6f && sx < 2.1f && sy < 1.4f) jump = true;
        }
    } else if (dynamic_cast<TreeController*>(boss)) {
        keep(6.f, 8.f);
        // Step out of roots cracking the floor under him.
        for (TreeRoots* r : h_.world().FindObjectsOfType<TreeRoots>()) {
            float rx = r->transform().position().x - p.x;
            if (std::fabs(rx) < 2.f) dir = rx > 0 ? -1 : 1;
        }
    } else if (dynamic_cast<ReaperController*>(boss)) {
        // Stay on the floor between the trenches, a few steps from under it, and jump to
        // shoot it where it hangs.
        float target = b.x + (p.x < b.x ? -3.5f : 3.5f);
        target = std::fmin(std::fmax(target, home_.x - 4.5f), home_.x + 4.5f);
        if (p.x < target - 0.4f) dir = 1;
        if (p.x > target + 0.4f) dir = -1;
        if (b.y - p.y > 1.5f) jump = true;
    } else if (dynamic_cast<DevilController*>(boss)) {
        keep(6.f, 8.5f);
        for (DevilProjectile* shot : h_.world().FindObjectsOfType<DevilProjectile>()) {
            qm::Vec2 d = shot->transform().position().xy() - p;
            if (d.Length() < 3.f && d.x * static_cast<float>(toward) > 0) jump = true;
        }
    }
    // Bats close by come first: turn to them and shoot.
    int aim = toward;
    for (BatController* bat : h_.world().FindObjectsOfType<BatController>()) {
        qm::Vec2 d = bat->transform().position().xy() - p;
        if (std::fabs(d.x) < 4.f && d.y > -0.5f && d.y < 2.5f) aim = d.x > 0 ? 1 : -1;
    }
    if (jump && grounded && jumpCooldown_ == 0) {
        h_.Press(kJump);
        jumpCooldown_ = 20;
    }
    // Face the target to shoot: a frame's tap toward it turns the wizard round.
    bool facing = w->FacingRight == (aim > 0);
    if (!facing && (dir == 0 || aim != toward)) dir = aim;
    walk_.Hold(dir);
    if (facing && shootCooldown_ == 0 && gap < 12.f) {
        h_.Press(kShoot);
        shootCooldown_ = 12;
    }
    h_.Step();
}

bool BossBot::Fight(double seconds) {
    qm::Ref<BossBase> target = Boss();
    double end = h_.world().time() + seconds;
    while (h_.world().time() < end && target && target->Health > 0 && !WizardController::Dead())
        Step();
    walk_.Hold(0);
    return !target || target->Health <= 0;
}
