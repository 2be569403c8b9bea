/*
 * Turns characters toward the wizard on a repeating timer, fades their speech as he comes and
 * goes, gives some of them a random look, and switches off those who don't belong to the current
 * level progress. Both kinds of character that turn share FaceWizard. Random looks are kept apart
 * by comparing the _look names of the RandomNPC objects in the world, so each choice depends on
 * who has chosen before.
 */
#include "game/npc/Villagers.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/npc/SpeechBubble.h"
#include "game/player/WizardController.h"
#include "game/state/LevelManager.h"

// An equal x counts as the wizard being on the left, so the picture is flipped. Without a wizard
// or a picture the last facing stays.
void FaceWizard(qm::SpriteRenderer* picture, const qm::Transform& of) {
    WizardController* w = WizardController::Instance.get();
    if (!picture || !w) return;
    picture->flipX = !(w->transform().position().x > of.position().x);
}

namespace {
bool IsPlayer(qm::Collider2D* other) {
    return other && other->bodyObject()->CompareTag("Player");
}
} // namespace

void DialougeNPC::Awake() {
    if (SpeechBubble* bubble = CanvasGroup.get()) {
        bubble->alpha = 0;
        bubble->fade = BubbleFade;
    }
    InvokeRepeating(&DialougeNPC::FacePlayer, 0, FaceEvery);
}

void DialougeNPC::VisitFields(qm::FieldVisitor& v) {
    v.Field("Text", Text);
}

// An empty Text leaves the bubble with the words it already has.
void DialougeNPC::Start() {
    if (SpeechBubble* bubble = CanvasGroup.get(); bubble && !Text.empty())
        bubble->text = SpeechBubble::FromMap(Text);
}

void DialougeNPC::FacePlayer() {
    FaceWizard(SpriteRenderer.get(), transform());
}

void DialougeNPC::ShowSpeach() {
    if (SpeechBubble* bubble = CanvasGroup.get()) bubble->Show();
}

void DialougeNPC::HideSpeach() {
    if (SpeechBubble* bubble = CanvasGroup.get()) bubble->Hide();
}

void DialougeNPC::OnTriggerEnter(qm::Collider2D* other) {
    if (IsPlayer(other)) ShowSpeach();
}

void DialougeNPC::OnTriggerExit(qm::Collider2D* other) {
    if (IsPlayer(other)) HideSpeach();
}

void RandomNPC::VisitFields(qm::FieldVisitor& v) {
    v.Field("Constant", Constant);
    v.Field("maxNumTries", maxNumTries);
    v.Field("Look", Look);
}

void RandomNPC::Start() {
    if (Constant && !Look.empty()) Show(Look);
    // The random delay spreads the choices out in time, so that a later villager can see the looks
    // already taken and avoid them.
    if (!Constant) Invoke(&RandomNPC::RandomSprite, qm::Random::Range(0.1f, 0.5f));
    InvokeRepeating(&RandomNPC::FacePlayer, 0, FaceEvery);
}

void RandomNPC::FacePlayer() {
    FaceWizard(SpriteRenderer.get(), transform());
}

// The name is recorded even when the sheet has no sprite "1"; the comparison between villagers
// goes by name, not by picture.
void RandomNPC::Show(const std::string& look) {
    _look = look;
    if (qm::SpriteRenderer* r = SpriteRenderer.get())
        if (const qm::Sprite* s = qm::Resources::LoadSpriteSheet(look).Find("1")) r->SetSprite(*s);
}

bool RandomNPC::LooksLikeAnother() const {
    // An empty _look means that villager has not chosen yet, so it can't clash.
    for (RandomNPC* other : world().FindObjectsOfType<RandomNPC>())
        if (other != this && !other->_look.empty() && other->_look == _look) return true;
    return false;
}

void RandomNPC::RandomSprite() {
    if (NPCSprites.empty()) return;
    auto draw = [this] {
        Show(NPCSprites[static_cast<size_t>(qm::Random::Range(0, static_cast<int>(NPCSprites.size())))]);
    };
    draw();
    _redraws = 0;
    // The limit ends the loop when there are more villagers than looks; the last draw then stands,
    // even as a duplicate. With maxNumTries at 3 there are up to 5 redraws after the first draw.
    while (LooksLikeAnother() && _redraws < maxNumTries + 2) {
        draw();
        ++_redraws;
    }
}

void ConditionalNpc::VisitFields(qm::FieldVisitor& v) {
    v.Field("When", When, kLevelNames);
    v.Field("Until", Until, kLevelNames);
}

void ConditionalNpc::Start() {
    LevelManager* levels = LevelManager::Instance.get();
    // None on either side leaves that side open: there from the start, or for good.
    auto unlocked = [levels](Levels l, bool ifNone) {
        return l == Levels::None ? ifNone : levels->IsLevelUnlocked(l);
    };
    // Present from the unlocking of When up to that of Until. With both set to None this gives
    // true and not false, so the character stays. Without a LevelManager the test stops at the
    // null check and the character is switched off. It is evaluated only here, so an unlock later
    // in the same scene changes nothing.
    bool here = levels && unlocked(When, true) && !unlocked(Until, false);
    if (!here) gameObject()->SetActive(false);
}
