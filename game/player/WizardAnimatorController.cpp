/*
 * Redraws animated sprites with frames from another sheet, matching them by frame name. For the
 * wizard, LateUpdate reloads the sheets if the costume has changed, then replaces the shown frame
 * with its namesake from the walking or the attack sheet. The time of the last shot decides which
 * of the two applies, both for the sprite and for the staff tip. The smaller controllers below
 * pick a sheet or a speed once, in Start.
 */
#include "game/player/WizardAnimatorController.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/WizardController.h"
#include "game/state/WizardManager.h"

namespace {
std::string CostumeSheetName() {
    return WizardManager::Instance ? WizardManager::Instance->GetCostumeSpriteName() : "wizard1";
}

// The staff-tip offsets of a sheet's frames "1".."n", in frame-number order.
std::vector<qm::Vec2> TipList(const qm::SpriteSheet& sheet) {
    // Counting stops at the first missing number: a sheet with frames 1, 2 and 4 gives two tips.
    std::vector<qm::Vec2> tips;
    for (size_t n = 1;; ++n) {
        const qm::Sprite* s = sheet.Find(std::to_string(n));
        if (!s) break;
        qm::Vec2 tip;
        // A frame without the point still takes a slot, since callers find frame n at index n - 1.
        if (!s->PointOffset("staffTip", tip)) tip = {0, 0};
        tips.push_back(tip);
    }
    return tips;
}
} // namespace

// Does nothing without a renderer, sheet or shown sprite, and keeps the present sprite when the
// sheet has no frame of that name.
void SwapToSameNamedFrame(qm::SpriteRenderer* renderer, const qm::SpriteSheet* sheet) {
    if (!renderer || !sheet) return;
    const qm::Sprite* shown = renderer->sprite();
    if (!shown) return;
    if (const qm::Sprite* s = sheet->Find(shown->name)) renderer->SetSprite(s);
}

// ---------------------------------------------------------------- the wizard

std::string WizardAnimatorController::SpriteSheetName() const {
    return CostumeSheetName();
}

void WizardAnimatorController::Start() {
    // The event is static and the callback captures this object, so the listener is kept for
    // OnDestroy to remove.
    _shootListener = WizardController::OnWizardShoot.Add(this, [this] { _lastAttackTime = world().time(); });
    spriteRenderer = gameObject()->GetComponent<qm::SpriteRenderer>();
    LoadSpriteSheet();
}

void WizardAnimatorController::OnDestroy() {
    WizardController::OnWizardShoot.Remove(_shootListener);
}

// Loads both sheets and rebuilds both tip lists together, so that sprites and staff positions
// belong to the same costume.
void WizardAnimatorController::LoadSpriteSheet() {
    std::string name = SpriteSheetName();
    spriteSheet = &qm::Resources::LoadSpriteSheet("WizardSprites/" + name);
    attackSpriteSheet = &qm::Resources::LoadSpriteSheet("WizardSprites/" + name + "_attack");
    StaffEndPositions = TipList(*spriteSheet);
    AttackStaffEndPositions = TipList(*attackSpriteSheet);
    // Must be set before GetIndexOfWizard, which reads the number from it.
    LoadedSpriteSheetName = name;
    int i = GetIndexOfWizard();
    if (qm::ParticleSystem* glow = StaffParticles.get())
        if (i >= 0 && i < static_cast<int>(StaffColors.size()))
            glow->startColor = StaffColors[static_cast<size_t>(i)];
}

// Turns the last digit into an index from zero: "wizard3" gives 2. A name that is empty or does
// not end in a digit gives -1, and the glow then keeps its colour.
int WizardAnimatorController::GetIndexOfWizard() const {
    if (LoadedSpriteSheetName.empty()) return -1;
    char c = LoadedSpriteSheetName.back();
    return c >= '0' && c <= '9' ? c - '0' - 1 : -1;
}

// The attack look lasts for kAttackShowTime after a shot, the end included; each new shot starts
// the span afresh.
bool WizardAnimatorController::attacking() const {
    return world().time() - _lastAttackTime <= kAttackShowTime;
}

int WizardAnimatorController::ShownFrameNumber() const {
    const qm::Sprite* s = spriteRenderer ? spriteRenderer->sprite() : nullptr;
    if (!s) return 0;
    int n = 0;
    auto [p, ec] = std::from_chars(s->name.data(), s->name.data() + s->name.size(), n);
    // The whole name must be a number: "12" gives 12, but "12b" gives 0, which callers take as no
    // numbered frame.
    return (ec == std::errc() && p == s->name.data() + s->name.size()) ? n : 0;
}

const qm::Sprite* WizardAnimatorController::GetTheSprite() const {
    const qm::Sprite* shown = spriteRenderer ? spriteRenderer->sprite() : nullptr;
    const qm::SpriteSheet* sheet = attacking() ? attackSpriteSheet : spriteSheet;
    if (!shown || !sheet) return shown;
    // Both sheets use the same frame names, so the lookup still works when the shown sprite came
    // from the other sheet the frame before. A missing name keeps the shown sprite.
    const qm::Sprite* s = sheet->Find(shown->name);
    return s ? s : shown;
}

qm::Vec3 WizardAnimatorController::GetStaffEndPosition() const {
    qm::Vec3 base = transform().position();
    // Chosen by the same test as the sprite sheet, so the tip fits the picture.
    const std::vector<qm::Vec2>& tips = attacking() ? AttackStaffEndPositions : StaffEndPositions;
    int n = ShownFrameNumber();
    // Frame 3 reads tips[2]; a number outside the list falls back to the wizard's own position.
    if (n < 1 || n > static_cast<int>(tips.size())) return base;
    qm::Vec2 world = transform().TransformPoint(tips[static_cast<size_t>(n - 1)]);
    // The tip is a flat offset, so the depth is taken from the wizard.
    return {world.x, world.y, base.z};
}

void WizardAnimatorController::PositionStaffParticles() {
    if (qm::ParticleSystem* glow = StaffParticles.get()) glow->transform().SetPosition(GetStaffEndPosition());
}

void WizardAnimatorController::LateUpdate() {
    // Reloading comes first, so a change of costume shows in this very frame.
    if (LoadedSpriteSheetName != SpriteSheetName()) LoadSpriteSheet();
    if (spriteRenderer)
        if (const qm::Sprite* s = GetTheSprite()) spriteRenderer->SetSprite(s);
}

// ---------------------------------------------------------------- the others

void ProjectileAnimatorController::Start() {
    spriteRenderer = gameObject()->GetComponent<qm::SpriteRenderer>();
    spriteSheet = &qm::Resources::LoadSpriteSheet("BulletSprites/" + CostumeSheetName());
}

void RandomAnimatorController::VisitFields(qm::FieldVisitor& v) {
    v.Field("SpritePaths", _pathsText);
}

void RandomAnimatorController::Start() {
    spriteRenderer = gameObject()->GetComponent<qm::SpriteRenderer>();
    // The text is split only when no paths were set directly. Empty pieces are skipped: "a,,b,"
    // gives "a" and "b".
    if (SpritePaths.empty() && !_pathsText.empty()) {
        size_t start = 0;
        // The start may equal the length after a trailing comma; substr allows that and returns an
        // empty piece.
        while (start <= _pathsText.size()) {
            size_t comma = _pathsText.find(',', start);
            std::string p =
                _pathsText.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!p.empty()) SpritePaths.push_back(p);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    // With nothing to choose from, it must stop before drawing an index into an empty list.
    if (SpritePaths.empty()) {
        qm::Log::Error("RandomAnimatorController on \"" + gameObject()->name() + "\" has no sprite paths");
        return;
    }
    _chosen = qm::Random::Range(0, static_cast<int>(SpritePaths.size()));
    spriteSheet = &qm::Resources::LoadSpriteSheet(SpritePaths[static_cast<size_t>(_chosen)]);
}

void AnomatorSpeedRandomiser::Start() {
    // A speed within a tenth of normal lets copies of the same animation drift out of step.
    if (auto* a = gameObject()->GetComponent<qm::Animator>()) a->speed = qm::Random::Range(0.9f, 1.1f);
}
