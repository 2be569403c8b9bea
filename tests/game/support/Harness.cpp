/*
 * Turns HarnessOptions into SessionOptions, starts SDL headless and then owns the one GameSession
 * that stepping, loading and input go through. The wizard is read from his global instance pointer
 * instead. Startup errors are recorded as non-fatal test failures, so the constructor still runs
 * to its end.
 */
#include "tests/game/support/Harness.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/ui/UIRect.h"
#include "game/player/WizardController.h"
#include "tests/support/HeadlessPlatform.h"

// The session starts with fresh run-wide state and an empty log capture.
Harness::Harness(HarnessOptions options) {
    const std::string& platformError = qmtest::StartHeadlessPlatform();
    EXPECT_EQ(platformError, "") << "SDL did not start headless";
    SessionOptions s;
    s.headless = true;
    s.width = options.width;
    s.height = options.height;
    s.seed = options.seed;
    s.developer = options.developer;
    s.analyticsUrl = options.analyticsUrl;
    s.analyticsHttp = options.analyticsHttp;
    s.store = options.store ? std::move(options.store) : std::make_unique<qm::MemoryStore>();
    if (!options.sceneDir.empty()) {
        s.paths.extraSceneDirs.push_back(options.sceneDir);
        s.paths.extraScenesFirst = true;
    }
    // Appended after sceneDir, so a test's own copies stay ahead of the fixtures in the list.
    if (options.fixtures) {
        s.paths.extraSceneDirs.push_back(std::string(QM_TEST_FIXTURES) + "/scenes");
        s.paths.extraScenesFirst = true;
    }
    session_ = std::make_unique<GameSession>(std::move(s));
    EXPECT_TRUE(session_->ok()) << session_->error();
    if (options.touchscreen) input().SetDevicePresent(qm::DeviceKind::Touchscreen, true);
}

Harness::~Harness() = default;

bool Harness::Load(const std::string& scene) {
    if (!session_->LoadScene(scene)) return false;
    Step();
    return true;
}

void Harness::StepSeconds(double seconds) {
    // Rounds to the nearest whole frame: 1.5 s gives 90 frames and 0.6 s gives 36.
    int frames = static_cast<int>(std::lround(seconds * 60.0));
    Step(frames);
}

WizardController* Harness::wizard() const {
    return WizardController::Instance.get();
}

qm::Vec2 Harness::ScreenCentreOf(const std::string& objectName) {
    qm::GameObject* go = world().FindIncludingInactive(objectName);
    if (!go) {
        ADD_FAILURE() << "no object named " << objectName;
        return {};
    }
    auto* rect = go->GetComponent<qm::UIRect>();
    // An object without a UIRect yields (0, 0) and records no failure, unlike a missing object.
    if (!rect) return {};
    SDL_FRect r = rect->ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}
