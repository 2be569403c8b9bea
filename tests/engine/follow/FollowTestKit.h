#pragma once
// Shared by the follow tests: a world with a headless renderer, a camera carrying a
// CameraFollow and a TransitionManager, targets to follow, and reading captured frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/follow/CameraFollow.h"
#include "engine/follow/TransitionManager.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/HeadlessTest.h"

namespace followtest {

constexpr float kFrame = qmtest::kFrameTime;
constexpr float kPixel = 1.f / 16.f;

using qmtest::Frame;
using qmtest::RGB;

inline RGB ToRGB(qm::Color c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {b(c.r), b(c.g), b(c.b)};
}

// The sky the test cameras clear with, and the transitions' cover colour.
constexpr qm::Color kSky{0.2f, 0.4f, 0.6f, 1};
constexpr qm::Color kCover{34 / 255.f, 32 / 255.f, 52 / 255.f, 1};

class FollowWorld : public qmtest::HeadlessTest {
  protected:
    void SetUp() override { qmtest::UseHeadlessSdl(); }

    // A headless screen and the camera object (Camera, CameraFollow, TransitionManager).
    void Make(int w = 1920, int h = 1080, qm::Vec2 cameraAt = {}) {
        render = qmtest::AddHeadlessRender(*world, w, h);
        ASSERT_TRUE(render);
        camObject = world->CreateObject("Main Camera");
        camObject->transform().SetPosition({cameraAt.x, cameraAt.y, -10});
        camera = camObject->AddComponent<qm::Camera>();
        camera->backgroundColor = kSky;
        follow = camObject->AddComponent<qm::CameraFollow>();
        transitions = camObject->AddComponent<qm::TransitionManager>();
        transitions->color = kCover;
    }

    qm::GameObject* MakeTarget(qm::Vec2 at, const std::string& name = "Wizard") {
        qm::GameObject* go = world->CreateObject(name);
        go->transform().SetPosition(at);
        return go;
    }

    void Step(int frames = 1) { qmtest::StepFrames(*world, frames, kFrame); }

    qm::Vec2 CameraAt() const { return camObject->transform().position().xy(); }

    Frame Capture() { return qmtest::CaptureFrame(*world, *render, kFrame); }

    // A fresh world (for tables of cases): the old one and its objects are gone.
    void Reset() {
        owned_.reset();
        owned_ = std::make_unique<qm::World>();
        world = owned_.get();
    }

    std::unique_ptr<qm::World> owned_ = std::make_unique<qm::World>();
    qm::World* world = owned_.get();
    qm::RenderSystem* render = nullptr;
    qm::GameObject* camObject = nullptr;
    qm::Camera* camera = nullptr;
    qm::CameraFollow* follow = nullptr;
    qm::TransitionManager* transitions = nullptr;
};

// True when v is a whole number of reference pixels.
inline bool OnWholePixel(float v) {
    float px = v * 16.f;
    return std::fabs(px - std::round(px)) < 1e-3f;
}

} // namespace followtest
