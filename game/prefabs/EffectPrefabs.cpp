// Short effects: the wizard's death burst, the flash of a bolt on a wall, the
// glint of a taken coin. Each is a one-shot sprite animation with a few square
// sparks, and removes itself when its sparks have died.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/prefabs/Prefabs.h"

qm::Color Hex(const char* h, float alpha) {
    qm::Color c;
    qm::Color::Parse(h, c);
    c.a = alpha;
    return c;
}

void BuildEffect(qm::GameObject& go, const char* graph, const Sparks& s) {
    auto* sprite = go.AddComponent<qm::SpriteRenderer>();
    sprite->sortingLayer = "Effects";
    go.AddComponent<qm::Animator>()->graph = graph;
    AddSparks(go, s);
}

qm::ParticleSystem* AddSparks(qm::GameObject& go, const Sparks& s) {
    auto* p = go.AddComponent<qm::ParticleSystem>();
    p->sortingLayer = "Effects";
    p->sortingOrder = 1;
    p->duration = s.duration;
    p->looping = false;
    p->burstCount = s.count;
    p->rateOverTime = 0;
    p->startSpeedMin = s.speedMin;
    p->startSpeedMax = s.speedMax;
    p->startLifetimeMin = s.lifeMin;
    p->startLifetimeMax = s.lifeMax;
    p->spread = 360;
    p->gravity = s.gravity;
    p->startSizeMin = 1;
    p->startSizeMax = 2;
    p->startColor = Hex(s.from);
    p->endColor = Hex(s.to, 0);
    p->destroyWhenDone = true;
    return p;
}

void RegisterEffectPrefabs() {
    qm::Prefab::Register("WizardDeathBurst", [](qm::GameObject& go) {
        BuildEffect(go, "DeathBurst", {0.9f, 28, 2, 6, 0.4f, 0.9f, 4, "#ffffff", "#5fcde4"});
    });
    qm::Prefab::Register("ShotHit", [](qm::GameObject& go) {
        BuildEffect(go, "ShotHit", {0.3f, 8, 1.5f, 4, 0.15f, 0.3f, 0, "#ffffff", "#5fcde4"});
    });
    qm::Prefab::Register("CostumeChangeSparkle", [](qm::GameObject& go) {
        BuildEffect(go, "CoinSparkle", {0.8f, 40, 2, 5, 0.4f, 0.8f, -3, "#ffffff", "#d77bba"});
    });
    qm::Prefab::Register("CoinSparkle", [](qm::GameObject& go) {
        BuildEffect(go, "CoinSparkle", {0.4f, 6, 1, 2.5f, 0.2f, 0.4f, -2, "#fbf236", "#ffffff"});
    });
    // Every enemy's hit and death, warm and smoky where the wizard's are cold and bright:
    // a hit throws a few hot embers that fall; a death leaves smoke that rises and darkens.
    qm::Prefab::Register("EnemyHit", [](qm::GameObject& go) {
        BuildEffect(go, "EnemyHit", {0.35f, 7, 2.5f, 5, 0.15f, 0.3f, 6, "#fbf236", "#ac3232"});
    });
    qm::Prefab::Register("EnemyDeath", [](qm::GameObject& go) {
        BuildEffect(go, "EnemyDeath", {0.9f, 18, 1, 3, 0.4f, 0.85f, -2, "#cbdbfc", "#76428a"});
    });
}

void DestroyAfterParticleDuration(qm::GameObject* effect) {
    if (!effect) return;
    auto* p = effect->GetComponentInChildren<qm::ParticleSystem>(true);
    effect->world().Destroy(effect, p ? p->duration : 0.0);
}
