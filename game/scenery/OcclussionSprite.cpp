/*
 * Start tints the cover once from the scene's name; after that only the alpha changes, driven by
 * the player entering and leaving the trigger. Both directions go through FadeTo, which replaces a
 * running fade. The secret is reported on every entry, and LevelManager ignores the repeats.
 */
#include "game/scenery/OcclussionSprite.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/camera/CameraController.h"
#include "game/state/LevelManager.h"

void OcclussionSprite::VisitFields(qm::FieldVisitor& v) {
    v.Field("W02Color", W02Color);
    v.Field("W03Color", W03Color);
}

qm::SpriteRenderer* OcclussionSprite::spriteRenderer() {
    if (!m_spriteRenderer) m_spriteRenderer = gameObject()->GetComponentInChildren<qm::SpriteRenderer>(true);
    return m_spriteRenderer.get();
}

void OcclussionSprite::Awake() {
    // As triggers, the colliders report the wizard's passage without blocking it.
    for (qm::Collider2D* c : gameObject()->GetComponents<qm::Collider2D>())
        c->SetTrigger(true);
}

qm::Color OcclussionSprite::SceneColor() const {
    std::string s = world().activeSceneName();
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto has = [&](const char* part) { return s.find(part) != std::string::npos; };
    // Checked ahead of the name rules, so without a camera every scene gets W02Color, even a w03
    // one.
    const CameraController* camera = CameraController::Instance.get();
    if (!camera) {
        qm::Log::Error("OcclussionSprite \"" + gameObject()->name() +
                       "\": the scene has no camera to take the world's colour from");
        return W02Color;
    }
    // The first match wins, on the lowercased name: "LevelSelectW03" contains "w03" and takes this
    // cover's W03Color. A name that matches nothing ends at the camera's W02Color, not the cover's
    // own.
    if (has("w01")) return camera->W01Color;
    if (has("w02") || has("town") || has("endgame")) return W02Color;
    if (has("w03")) return W03Color;
    if (has("w04")) return camera->W04Color;
    return camera->W02Color;
}

void OcclussionSprite::Start() {
    if (qm::SpriteRenderer* sprite = spriteRenderer()) sprite->color = SceneColor();
}

void OcclussionSprite::FadeTo(float alpha) {
    qm::SpriteRenderer* sprite = spriteRenderer();
    if (!sprite) return;
    // Leaving quickly starts Hide while Reveal is still running; without the kill both tweens
    // would write the same alpha.
    qm::Tween::Kill(sprite);
    qm::Tween::Fade(*sprite, alpha, FadeTime);
}

void OcclussionSprite::Reveal() {
    FadeTo(0);
}

void OcclussionSprite::Hide() {
    FadeTo(1);
}

void OcclussionSprite::ReportSecretFound() {
    if (LevelManager* levels = LevelManager::Instance.get()) levels->SecretFound();
}

void OcclussionSprite::OnTriggerEnter(qm::Collider2D* other) {
    if (!other || !other->bodyObject()->CompareTag("Player")) return;
    Reveal();
    ReportSecretFound();
}

void OcclussionSprite::OnTriggerExit(qm::Collider2D* other) {
    if (!other || !other->bodyObject()->CompareTag("Player")) return;
    Hide();
}
