#include "game/player/WizardAnimatorController.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/WizardController.h"

namespace {
// The base clips of the wizard's sheets: first frame, frame count, frames per second.
struct Clip {
    int first, count;
    float fps;
    bool loop;
};
constexpr Clip kIdle{1, 4, 6, true};
constexpr Clip kWalk{5, 6, 10, true};
constexpr Clip kJump{11, 2, 10, false};
constexpr Clip kFall{13, 2, 10, true};
constexpr Clip kClips[] = {kIdle, kWalk, kJump, kFall};
constexpr double kAttackShowTime = 0.3;
} // namespace

void WizardAnimatorController::Start() {
    _shootListener = WizardController::OnWizardShoot.Add(this, [this] { _lastAttackTime = world().time(); });
    spriteRenderer = gameObject()->GetComponent<qm::SpriteRenderer>();
    LoadSpriteSheet();
}

void WizardAnimatorController::OnDestroy() {
    WizardController::OnWizardShoot.Remove(_shootListener);
}

void WizardAnimatorController::LoadSpriteSheet() {
    std::string name = SpriteSheetName();
    spriteSheet = &qm::Resources::LoadSpriteSheet("WizardSprites/" + name);
    attackSpriteSheet = &qm::Resources::LoadSpriteSheet("WizardSprites/" + name + "_attack");
    LoadedSpriteSheetName = name;
}

int WizardAnimatorController::GetIndexOfWizard() const {
    if (LoadedSpriteSheetName.empty()) return 0;
    char c = LoadedSpriteSheetName.back();
    return c >= '0' && c <= '9' ? c - '0' - 1 : 0;
}

void WizardAnimatorController::SetFloat(const std::string& name, float v) {
    if (name == "Speed") _speed = v;
}

void WizardAnimatorController::SetBool(const std::string& name, bool v) {
    if (name == "Jump") _jump = v;
}

bool WizardAnimatorController::attacking() const {
    return world().time() - _lastAttackTime <= kAttackShowTime;
}

void WizardAnimatorController::ChooseFrame() {
    int clip = 0;
    if (_jump) {
        float vy = 0;
        if (auto* body = gameObject()->GetComponent<qm::Rigidbody2D>()) vy = body->velocity().y;
        clip = vy > 0.5f ? 2 : 3;
    } else if (_speed > 0.01f) {
        clip = 1;
    }
    double now = world().time();
    if (clip != _clip) {
        _clip = clip;
        _clipStart = now;
    }
    const Clip& c = kClips[clip];
    int step = static_cast<int>(std::floor((now - _clipStart) * c.fps));
    step = c.loop ? step % c.count : std::min(step, c.count - 1);
    _frame = c.first + step;
}

const qm::Sprite* WizardAnimatorController::GetTheSprite() const {
    // Every sheet names its frames alike, so the attack sheet shows the same pose thrusting.
    const qm::SpriteSheet* sheet = attacking() ? attackSpriteSheet : spriteSheet;
    return sheet ? sheet->Find(std::to_string(_frame)) : nullptr;
}

qm::Vec3 WizardAnimatorController::GetStaffEndPosition() const {
    const qm::Sprite* s = spriteRenderer ? spriteRenderer->sprite() : nullptr;
    qm::Vec3 base = transform().position();
    if (!s) return base;
    qm::Vec2 local;
    if (!s->PointOffset("staffTip", local)) return base;
    qm::Vec2 world = transform().TransformPoint(local);
    return {world.x, world.y, base.z};
}

void WizardAnimatorController::LateUpdate() {
    if (LoadedSpriteSheetName != SpriteSheetName()) LoadSpriteSheet();
    ChooseFrame();
    if (spriteRenderer)
        if (const qm::Sprite* s = GetTheSprite()) spriteRenderer->SetSprite(s);
}
