/*
 * Puts the wizard into the scene when it starts. SpawnWizard first settles where the checkpoint
 * marker stands, then makes the wizard there, and Start sets the game speed to 1, which also ends
 * the slow motion of a death that led to this scene. WizardLife::Respawn reads the same marker, so
 * moving it changes where he comes back.
 */
#include "game/player/WizardSpawner.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/World.h"
#include "game/player/WizardController.h"
#include "game/state/GameSpeed.h"
#include "game/state/LevelManager.h"
#include "game/state/WizardManager.h"

qm::Ref<WizardSpawner> WizardSpawner::Instance;

void WizardSpawner::VisitFields(qm::FieldVisitor& v) {
    v.Field("SpawnFakeWizard", SpawnFakeWizard);
    v.Field("WizardPrefab", WizardPrefab);
}

qm::Vec2 WizardSpawner::Position() {
    WizardSpawner* s = Instance.get();
    return s ? s->transform().position().xy() : qm::Vec2{};
}

qm::GameObject* WizardSpawner::m_checkPoint() {
    // Made on first use at the spawner's own position; later calls return the same marker,
    // wherever it has been moved since.
    if (!m_checkPointRef) {
        qm::GameObject* marker = world().CreateObject("Checkpoint", &transform());
        marker->transform().SetLocalPosition({0, 0, 0});
        m_checkPointRef = marker;
    }
    return m_checkPointRef.get();
}

void WizardSpawner::Start() {
    SpawnWizard();
    GameSpeed::SetFactor(world(), 1);
}

void WizardSpawner::SpawnWizard() {
    // Entering a hub puts the wizard back at the door it last left by.
    LevelManager* levels = LevelManager::Instance.get();
    std::string scene = world().activeSceneName();
    std::transform(scene.begin(), scene.end(), scene.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Test scenes, fake wizards and levels outside the hubs keep the marker where it is.
    if (scene.find("testing") == std::string::npos && !SpawnFakeWizard && levels && levels->InWorldLevel()) {
        PixelLevel* current = levels->GetCurrentLevel();
        if (current && current->HasLocationStored)
            m_checkPoint()->transform().SetPosition(levels->GetSpawnPoint());
    }
    qm::Vec3 at = m_checkPoint()->transform().position();
    qm::Prefab prefab = WizardPrefab;
    // The roster's template, when there is a roster, wins over the spawner's own.
    if (WizardManager* roster = WizardManager::Instance.get()) prefab = roster->WizardPrefab;
    qm::GameObject* wizard = world().Instantiate(prefab, at, 0);
    if (!wizard) return;
    if (auto* c = wizard->GetComponent<WizardController>()) {
        c->FakeWizard = SpawnFakeWizard;
    }
    std::string name = wizard->name();
    // Cuts the seven characters of the suffix, so "Wizard(Clone)" becomes "Wizard".
    if (auto pos = name.find("(Clone)"); pos != std::string::npos) name.erase(pos, 7);
    wizard->SetName(name);
}
