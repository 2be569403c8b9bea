#include "game/level/Trampoline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SFXController.h"

void Trampoline::OnCollisionEnter(const qm::Collision2D& c) {
    qm::Rigidbody2D* body = c.rigidbody; // the wizard's
    if (!body || !body->gameObject()->CompareTag("Player")) return;
    // Not from below: on the mat or stepping onto it over a rim.
    if (body->transform().position().y < transform().position().y - 0.1f) return;
    _on = body->gameObject();
    if (OnMat(*body) && body->velocity().y <= 0.5f) Throw(*body);
}

void Trampoline::OnCollisionExit(const qm::Collision2D& c) {
    if (c.rigidbody && c.rigidbody->gameObject() == _on.get()) _on = nullptr;
}

bool Trampoline::OnMat(const qm::Rigidbody2D& body) const {
    return body.transform().position().y >= transform().position().y + kMatHeight - 0.15f;
}

// Up on the mat he is thrown, whether he landed on it or stepped up onto it over a rim; a
// jump from the mat, weaker than its throw, is lifted to it.
void Trampoline::FixedUpdate() {
    qm::GameObject* on = _on.get();
    if (!on) return;
    auto* body = on->GetComponent<qm::Rigidbody2D>();
    if (!body || !OnMat(*body)) return;
    const float vy = body->velocity().y;
    if ((vy > 0.5f && vy < BounceSpeed) || (vy <= 0.5f && !_matDown)) Throw(*body);
}

void Trampoline::Throw(qm::Rigidbody2D& body) {
    body.SetVelocity({body.velocity().x, BounceSpeed});
    // One boing a bounce: a throw topped up while the mat is still down (the contact can take a
    // little off his speed in the step after) sounds no second time.
    if (!_matDown) SFXController::PlaySoundFX(SFXType::TrampolineBoing, 1);
    _matDown = true;
    ShowMat("trampoline_down");
    CancelInvoke(&Trampoline::MatUp);
    Invoke(&Trampoline::MatUp, 0.15);
}

void Trampoline::ShowMat(const char* frame) {
    auto* s = gameObject()->GetComponent<qm::SpriteRenderer>();
    if (!s) return;
    if (const qm::Sprite* sp = qm::Resources::LoadSpriteSheet("Platforms/circus_props").Find(frame))
        s->SetSprite(*sp);
}

void Trampoline::MatUp() {
    _matDown = false;
    ShowMat("trampoline");
}

void Tightrope::OnCollisionEnter(const qm::Collision2D& c) {
    qm::Rigidbody2D* body = c.rigidbody;
    if (!body || !body->gameObject()->CompareTag("Player")) return;
    // Only a landing on the rope, not a bump of its end from the side or below.
    if (body->transform().position().y < transform().position().y - 0.1f) return;
    SFXController::PlaySoundFX(SFXType::TightropeTwang, 1);
}

void Tightrope::Awake() {
    const float length = std::clamp(Length, 1.f, 60.f);
    auto* rope = gameObject()->GetComponent<qm::BoxCollider2D>();
    if (!rope) rope = gameObject()->AddComponent<qm::BoxCollider2D>();
    rope->SetSize({length, 0.25f});
    rope->SetOffset({length / 2, -0.125f});
    const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet("Platforms/circus_props");
    const int n = static_cast<int>(std::ceil(length));
    for (int i = 0; i < n; ++i) {
        qm::GameObject* seg = world().CreateObject("Rope", &transform());
        seg->transform().SetLocalPosition({static_cast<float>(i) + 0.5f, 0, 0});
        auto* s = seg->AddComponent<qm::SpriteRenderer>();
        s->sortingLayer = "Ground";
        const char* frame = i == 0 ? "rope_l" : i == n - 1 ? "rope_r" : "rope_m";
        if (const qm::Sprite* sp = sheet.Find(frame)) s->SetSprite(*sp);
    }
}
