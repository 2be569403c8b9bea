/*
 * Moves a drifting enemy and its transparency together, one physics step at a time. Start makes
 * the sprite invisible, and each step then moves the alpha one notch, reversing at either end. The
 * drift does not depend on the sprite, so a ghost without a renderer still moves and turns.
 */
#include "game/enemies/GhostController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/EnemyMechanics.h"
#include "game/ui/PauseController.h"

void GhostController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    int layers = static_cast<int>(groundLayers);
    v.Field("groundLayers", layers);
    // Copied back so that a value the visitor writes into `layers` reaches the mask.
    groundLayers = static_cast<uint32_t>(layers);
    v.Field("left", left);
    v.Field("fadeRate", fadeRate);
}

void GhostController::Start() {
    Init();
    // Only the direction changes here; the first unpaused step's FacingRule does the flip.
    if (left) m_horizontal = -m_horizontal;
    m_sprite = gameObject()->GetComponent<qm::SpriteRenderer>();
    if (qm::SpriteRenderer* s = m_sprite.get())
        s->color = {1, 1, 1, 0}; // it rises out of nothing
    else
        qm::Log::Error("GHOST WITHOUT A SPRITE RENDERER: " + gameObject()->name());
}

float GhostController::alpha() const {
    qm::SpriteRenderer* s = m_sprite.get();
    return s ? s->color.a : 0.f;
}

void GhostController::FadeUp() {
    // The cap makes the alpha land on exactly 1: 0.99 + 0.015 becomes 1, not 1.005. Each step also
    // resets the sprite's tint to white.
    if (qm::SpriteRenderer* s = m_sprite.get())
        if (s->color.a <= 1) s->color = {1, 1, 1, std::min(1.f, s->color.a + fadeRate)};
}

void GhostController::FadeDown() {
    if (qm::SpriteRenderer* s = m_sprite.get())
        if (s->color.a > 0) s->color = {1, 1, 1, std::max(0.f, s->color.a - fadeRate)};
}

void GhostController::FixedUpdate() {
    if (PauseController::Paused) return;
    if (m_sprite) {
        float a = alpha();
        // Between the ends `m_fadeUp` keeps its value. At the default rate the rise from 0 takes
        // 67 steps, and the step after starts the way down.
        if (a <= 0) m_fadeUp = true;
        if (a >= 1) m_fadeUp = false;
        if (m_fadeUp)
            FadeUp();
        else
            FadeDown();
    }
    Move(m_horizontal, maxSpeed);
    // The turn comes after Move, so it steers the next step. No ledge is felt for, so gaps do not
    // stop it.
    if (EnemyMechanics::WallAhead(transform(), m_horizontal, WallReach, groundLayers))
        m_horizontal = -m_horizontal;
    EnemyMechanics::FacingRule(*this, m_horizontal, m_facingRight);
}
