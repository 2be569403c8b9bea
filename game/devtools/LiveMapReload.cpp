/*
 * Watches the time stamp of the loaded map file and rebuilds the scene in two halves that meet
 * across the load. NoteLoadedMap supplies the scene, file and roots; Poll test-reads a changed
 * file, remembers the wizard's position and requests the load; a later Update moves the new wizard
 * there. What passes between the halves sits in members, so this component has to outlive the
 * load.
 */
#include "game/devtools/LiveMapReload.h"

#include <vector>

#include "engine/content/TiledMap.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/devtools/BuildSettings.h"
#include "game/player/WizardController.h"

namespace {
[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("live map reload", [] {
    LiveMapReload::LoadedMapFile.clear();
    LiveMapReload::LoadedScene.clear();
    LiveMapReload::LoadedRoots.clear();
});

std::optional<std::filesystem::file_time_type> Stamp(const std::string& file) {
    std::error_code ec;
    // The error_code form turns a missing or locked file into nullopt instead of an exception.
    auto t = std::filesystem::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return t;
}

// Whether the wizard's body would stand in the ground at `at` (his feet there).
bool InGround(qm::Vec3 at) {
    const int ground = qm::Layers::NameToLayer("Ground");
    const uint32_t mask = ground >= 0 ? (1u << ground) : qm::Physics2D::kAllLayers;
    // The circles reach from 0.05 to 1.55 above the feet and just touch each other. The 0.05 gap
    // keeps a floor level with his feet from counting as ground he is stuck in.
    for (float up : {0.3f, 0.8f, 1.3f})
        if (qm::Physics2D::OverlapCircle({at.x, at.y + up}, 0.25f, mask)) return true;
    return false;
}
} // namespace

void LiveMapReload::NoteLoadedMap(const std::string& scene, const std::string& file,
                                  const std::vector<std::string>& roots) {
    LoadedScene = scene;
    LoadedMapFile = file;
    LoadedRoots = roots;
}

void LiveMapReload::Update() {
    if (!BuildSettings::DeveloperMode) return;
    // Comes before the poll timer, whose early return would otherwise delay the move by up to half
    // a second.
    if (_wizardWas) PutWizardBack();
    const double now = world().clock().unscaledTime;
    if (_lastPoll >= 0 && now - _lastPoll < PollInterval - 1e-9) return;
    _lastPoll = now;
    Poll();
}

void LiveMapReload::Poll() {
    if (LoadedMapFile.empty() || LoadedScene != world().activeSceneName() || world().sceneLoadPending())
        return;
    if (_watched != LoadedMapFile) {
        // A new scene: its file as it was loaded is the one to compare with.
        _watched = LoadedMapFile;
        // The first look only records the stamp, so entering a scene does not trigger a reload.
        _stamp = Stamp(_watched);
        return;
    }
    std::optional<std::filesystem::file_time_type> now = Stamp(_watched);
    // An unreadable stamp leaves the old one in place, so a file that vanishes during a save is
    // noticed when it returns.
    if (!now || now == _stamp) return;
    // Stored before the map is read, so a broken file logs one error per save, not one per poll.
    _stamp = now;
    // A half-written or broken map is not loaded over a running scene.
    qm::TiledMap map;
    std::vector<std::string> errors;
    if (!qm::ReadTiledMap(_watched, map, errors, LoadedRoots)) {
        qm::Log::Error(_watched +
                       ": not reloaded: " + (errors.empty() ? std::string("unreadable") : errors[0]));
        return;
    }
    WizardController* w = WizardController::Instance.get();
    _oldWizard = w;
    if (w) _wizardWas = w->transform().position();
    qm::Log::Info("Reloading " + LoadedScene + " from " + _watched);
    if (world().LoadScene(LoadedScene)) {
        ++_reloads; // the same file again, its stamp as just read
    } else {
        // No new wizard will come from a refused load, so the position is dropped.
        _wizardWas.reset();
    }
}

void LiveMapReload::PutWizardBack() {
    if (world().sceneLoadPending()) return;
    WizardController* w = WizardController::Instance.get();
    // Until the new wizard has registered himself, the position stays stored and the next frame
    // tries again. The old pointer is only compared, never followed.
    if (!w || w == _oldWizard) return;
    const qm::Vec3 was = *_wizardWas;
    _wizardWas.reset();
    _keptPosition = !InGround(was);
    if (!_keptPosition) return; // the spawner's place stands
    w->transform().SetPosition({was.x, was.y, w->transform().position().z});
    if (w->WizardBody) w->WizardBody->SetVelocity({0, 0});
}
