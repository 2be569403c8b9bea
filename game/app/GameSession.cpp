#include "game/app/GameSession.h"

#include "engine/analytics/FileSink.h"
#include "engine/analytics/HttpSink.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ShareSheet.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Resources.h"
#include "engine/store/MemoryStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"
#include "game/app/GameVersion.h"
#include "game/devtools/BuildSettings.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/SaveNotice.h"

GameSession::GameSession(SessionOptions options) : options_(std::move(options)) {
    // A session starts as a fresh process would: every owner of run-wide state puts its own back.
    qm::ResetRunState();
    BuildSettings::DeveloperMode = options_.developer;
    qm::Random::Seed(options_.seed);
    qm::SetStore(options_.store ? std::move(options_.store) : std::make_unique<qm::MemoryStore>());
    RegisterGame();
    if (!options_.analyticsFile.empty()) {
        analyticsFile_ = std::make_shared<qm::analytics::FileSink>(options_.analyticsFile, kGameVersion);
        qm::analytics::AddSink(analyticsFile_);
    }
    // Beside the file, never instead of it: the post goes out only while the player allows it.
    if (!options_.analyticsUrl.empty()) {
        std::string why;
        if (std::optional<qm::analytics::Endpoint> e =
                qm::analytics::ParseEndpoint(options_.analyticsUrl, &why)) {
            qm::Log::Info("Analytics: play statistics go to " + e->origin + " while the player allows it");
            analyticsHttp_ = std::make_shared<qm::analytics::HttpSink>(std::move(*e), kGameVersion,
                                                                       options_.analyticsHttp);
            qm::analytics::AddSink(analyticsHttp_);
        } else {
            qm::Log::Error("Analytics address from " + options_.analyticsUrlFrom + ": " + why +
                           "; play statistics stay on this device");
        }
    }
    AnalyticsManager::ApplyStoredChoice();
    qm::Resources::SetRoots({options_.paths.generated, options_.paths.content});

    input_ = std::make_unique<qm::InputSystem>();
    qm::InputSystem::SetCurrent(input_.get());
    input_->SetScreenSize(options_.width, options_.height);
    if (options_.touch) input_->SetMouseAsTouch(true);

    world_ = std::make_unique<qm::World>();
    world_->AddSystem<qm::PhysicsWorld>();
    qm::TweenSystem::Of(*world_);
    qm::AudioClip::SetRoots({options_.paths.generated, options_.paths.content});
    world_->AddSystem<qm::AudioSystem>(*world_, options_.headless ? qm::AudioBackendKind::Null
                                                                  : qm::AudioBackendKind::Mixer);
    std::unique_ptr<qm::RenderSystem> render =
        options_.headless ? qm::RenderSystem::CreateHeadless(options_.width, options_.height, &error_)
                          : qm::RenderSystem::CreateWindow("Quillmoor", options_.width, options_.height,
                                                           options_.fullscreen, options_.vsync, &error_);
    if (render) render_ = world_->AdoptSystem(std::move(render));
    // Without a renderer the UI still lays out for the screen the game was asked for.
    if (!render_)
        qm::UISystem::Of(*world_).SetScreenSize(
            {static_cast<float>(options_.width), static_cast<float>(options_.height)});
    InstallScenes(*world_, options_.paths);
    if (!options_.storeNotice.empty()) SaveNotice::Show(*world_, options_.storeNotice);
    // What the platform has to tell the player (where a shared picture went) is a notice of its own.
    qm::platform::SetMessageShower(
        [world = world_.get()](const std::string& text) { SaveNotice::Show(*world, text, "PictureNotice"); });
}

GameSession::~GameSession() {
    qm::platform::SetMessageShower(nullptr);
    world_.reset();
    if (analyticsFile_) qm::analytics::RemoveSink(analyticsFile_.get());
    // Gives what is still queued a moment to go out, then stops the sender's thread.
    if (analyticsHttp_) qm::analytics::RemoveSink(analyticsHttp_.get());
    analyticsHttp_.reset();
    if (qm::InputSystem::Current() == input_.get()) qm::InputSystem::SetCurrent(nullptr);
    input_.reset();
}

bool GameSession::HasScene(const std::string& name) const {
    return world_->HasScene(name);
}

bool GameSession::LoadScene(const std::string& name) {
    return world_->LoadSceneNow(name);
}

bool GameSession::LoadFirstScene() {
    if (world_->sceneList().empty()) {
        qm::Log::Error("There are no scenes to load");
        return false;
    }
    // The list holds only scenes that have a map: without one for SplashScreen, the front is
    // Title.
    return world_->LoadSceneNow(world_->sceneList().front());
}

void GameSession::Frame(float dt) {
    input_->Update(dt);
    // Pointers go to the UI before play code runs, so that it can tell which touches are the UI's.
    qm::UISystem::Of(*world_).ProcessInput(*input_);
    world_->Frame(dt);
    ++frames_;
}

void GameSession::ConnectTyping(qm::platform::EventHandlers& handlers) {
    qm::World* w = world_.get();
    handlers.typeText = [w](const std::string& text) { return qm::UISystem::Of(*w).TypeText(text); };
    handlers.backspace = [w] { return qm::UISystem::Of(*w).KeyBackspace(); };
    handlers.submit = [w] { return qm::UISystem::Of(*w).Submit(); };
    handlers.wantsTextInput = [w] { return qm::UISystem::Of(*w).WantsTextInput(); };
}
