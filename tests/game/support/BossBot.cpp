#include "tests/game/support/BossBot.h"

#include <cmath>

#include "engine/core/World.h"
#include "game/enemies/BossBase.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/enemies/KnightController.h"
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
    for (BossBase* b : h_.world().FindObjectsOfType<BossBase>())
        if (b->Health > 0) return b;
    return nullptr;
}

void BossBot::Hold(int dir) {
    if (dir == held_) return;
    h_.Release(kLeft);
    h_.Release(kRight);
    if (dir < 0) h_.Press(kLeft);
    if (dir > 0) h_.Press(kRight);
    held_ = dir;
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
        Hold(0);
        h_.Step();
        return;
    }
    qm::Vec2 p = w->transform().position().xy();
    qm::Vec2 b = boss->transform().position().xy();
    float dx = b.x - p.x;
    int toward = dx > 0 ? 1 : -1;
    float gap = std::fabs(dx);
    int dir = 0;
    if (auto* knight = dynamic_cast<KnightController*>(boss)) {
        // Back off while he closes in, follow while he walks away, hold still in between.
        float nearest = kNearest + (knight->_moveDir == -toward ? 1.f : 0.f);
        if (gap < nearest)
            dir = -toward;
        else if (gap > kFarthest)
            dir = toward;
        // Jump each cut just before it arrives.
        for (EnemyProjectile* shot : h_.world().FindObjectsOfType<EnemyProjectile>()) {
            float sx = shot->transform().position().x - p.x;
            float sy = shot->transform().position().y - p.y;
            if (sx > 0.6f && sx < 2.1f && sy < 1.4f && w->groundedNow() && jumpCooldown_ == 0) {
                h_.Press(kJump);
                jumpCooldown_ = 20;
            }
        }
    }
    // Face the boss to shoot: a frame's tap toward him turns the wizard round.
    bool facing = w->FacingRight == (toward > 0);
    if (dir == 0 && !facing) dir = toward;
    Hold(dir);
    if (facing && shootCooldown_ == 0 && gap < 11.f) {
        h_.Press(kShoot);
        shootCooldown_ = 12;
    }
    h_.Step();
}

bool BossBot::Fight(double seconds) {
    double end = h_.world().time() + seconds;
    while (h_.world().time() < end && Boss() && !WizardController::Dead())
        Step();
    Hold(0);
    return Boss() == nullptr;
}
