#pragma once
// Shared by the render tests: a world with a headless renderer (see tests/support), solid test
// sprites made from pixels, and the sorting layers the tests draw on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/HeadlessTest.h"

namespace qmtest {

constexpr RGB kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0},
    kWhite{255, 255, 255}, kBlack{0, 0, 0};
// The background the tests' cameras clear with (the game's outline colour).
constexpr RGB kSky{34, 32, 52};
// Has to stay in step with kSky: tests clear with this colour and compare the pixels read back
// with that one.
inline qm::Color SkyColor() {
    return {34 / 255.f, 32 / 255.f, 52 / 255.f, 1};
}

// A sprite of one colour per pixel (row by row), pivot given in pixels (default: top-left corner).
inline qm::Sprite PixelSprite(int w, int h, const std::vector<RGB>& pixels, qm::Vec2 pivot = {0, 0},
                              const std::vector<int>& alpha = {}) {
    // Pixels must number w * h. Alpha is either empty, meaning opaque, or has one entry per pixel.
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgba.push_back(static_cast<uint8_t>(pixels[i].r));
        rgba.push_back(static_cast<uint8_t>(pixels[i].g));
        rgba.push_back(static_cast<uint8_t>(pixels[i].b));
        rgba.push_back(static_cast<uint8_t>(alpha.empty() ? 255 : alpha[i]));
    }
    qm::Sprite s = qm::Sprite::FromTexture(qm::Texture::FromRGBA(w, h, rgba.data(), "test pixels"));
    s.pivot = pivot;
    return s;
}

inline qm::Sprite SolidSprite(int w, int h, RGB c, qm::Vec2 pivot = {0, 0}) {
    return PixelSprite(w, h, std::vector<RGB>(static_cast<size_t>(w) * h, c), pivot);
}

class RenderWorld : public HeadlessTest {
  protected:
    void SetUp() override {
        UseHeadlessSdl();
        qm::SortingLayers::Set({"Back", "Default", "Front"});
    }

    qm::RenderSystem* MakeRender(int w, int h) {
        render = AddHeadlessRender(world, w, h);
        return render;
    }

    qm::Camera* MakeCamera(qm::Vec2 at = {}, qm::Color bg = SkyColor(), const std::string& name = "Camera") {
        qm::GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(at);
        auto* c = go->AddComponent<qm::Camera>();
        c->backgroundColor = bg;
        return c;
    }

    qm::SpriteRenderer* MakeSprite(const qm::Sprite& s, qm::Vec2 at, const std::string& layer = "",
                                   int order = 0, const std::string& name = "Sprite") {
        qm::GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<qm::SpriteRenderer>();
        r->SetSprite(s);
        r->sortingLayer = layer;
        r->sortingOrder = order;
        return r;
    }

    // Runs one frame with a capture and returns it.
    Frame Capture() { return CaptureFrame(world, *render); }

    // A fresh empty folder for files a test writes.
    static std::filesystem::path TempDir(const std::string& name) {
        // Leftovers of an earlier run are deleted, so tests that share a name would wipe each
        // other's files.
        std::filesystem::path p = std::filesystem::path(QM_TEST_BINARY_DIR) / "render_tmp" / name;
        std::filesystem::remove_all(p);
        std::filesystem::create_directories(p);
        return p;
    }

    qm::World world;
    qm::RenderSystem* render = nullptr;
};

} // namespace qmtest
