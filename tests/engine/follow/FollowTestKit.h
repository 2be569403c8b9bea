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

namespace followtest {

constexpr float kFrame = 1.f / 60.f;
constexpr float kPixel = 1.f / 16.f;

struct RGB {
    int r = 0, g = 0, b = 0;
    bool operator==(const RGB&) const = default;
    bool operator<(const RGB& o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

inline std::ostream& operator<<(std::ostream& o, const RGB& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

inline RGB ToRGB(qm::Color c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {b(c.r), b(c.g), b(c.b)};
}

struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    RGB At(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return {-1, -1, -1};
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// The sky the test cameras clear with, and the transitions' cover colour.
constexpr qm::Color kSky{0.2f, 0.4f, 0.6f, 1};
constexpr qm::Color kCover{34 / 255.f, 32 / 255.f, 52 / 255.f, 1};

class FollowWorld : public testing::Test {
  protected:
    void SetUp() override {
        qm::Log::SetEcho(false);
        qm::Log::ClearCapture();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }

    // A headless screen and the camera object (Camera, CameraFollow, TransitionManager).
    void Make(int w = 1920, int h = 1080, qm::Vec2 cameraAt = {}) {
        std::string error;
        auto r = qm::RenderSystem::CreateHeadless(w, h, &error);
        ASSERT_TRUE(r) << error;
        render = world->AdoptSystem(std::move(r));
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

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->Frame(kFrame);
    }

    qm::Vec2 CameraAt() const { return camObject->transform().position().xy(); }

    Frame Capture() {
        Frame f;
        render->RequestCapture();
        world->Frame(kFrame);
        EXPECT_TRUE(render->CaptureRGB(f.w, f.h, f.rgb));
        return f;
    }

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
