#pragma once
// Drawing the world: the reference view (480x270 pixels) is drawn into a target
// texture (tile layers and sprites sorted by sorting layer, then order, then creation),
// scaled by a whole number with nearest filtering onto the screen, centred with
// black bars, then the overlays (UI) are drawn at screen resolution.
//
// Windowed: a resizable SDL window. Headless: a software renderer on a memory
// surface, no window (set SDL_VIDEODRIVER=dummy and SDL_RENDER_DRIVER=software);
// a headless Draw() only draws when a capture is pending or SetDrawEveryFrame(true),
// so headless runs stay fast. Visibility (OnBecameInvisible) is worked out every
// frame in both modes. The render system also steps the world's animators in the late
// step, unless the world has an AnimatorSystem of its own (see Animator.h).
#include <SDL_render.h>
#include <SDL_video.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/render/ViewGeometry.h"

namespace qm {

class RenderDevice;
class Camera;
class Renderer;

class RenderSystem : public WorldSystem {
  public:
    static constexpr int kMaxZoomStep = 8;

    // Null (and *error, and one error line) when SDL cannot make the window or renderer.
    static std::unique_ptr<RenderSystem> CreateWindow(const std::string& title, int width, int height,
                                                      bool fullscreen, bool vsync,
                                                      std::string* error = nullptr);
    static std::unique_ptr<RenderSystem> CreateHeadless(int width, int height, std::string* error = nullptr);
    // The world's render system, null when it has none.
    static RenderSystem* Of(const World& world);

    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The late step of the world's animators, when the world has no AnimatorSystem.
    void BeforeLateUpdate() override;
    void Draw() override;
    void BeforeSceneLoad() override;

    bool headless() const { return window_ == nullptr; }
    // The screen in pixels (the window's drawable size, or the headless surface).
    Vec2 screenSize() const;
    int screenWidth() const;
    int screenHeight() const;
    // How the reference view lands on the screen right now.
    ViewGeometry geometry() const;
    int pixelScale() const { return geometry().scale; }
    // The world units shown (fewer when zoomed in).
    Vec2 viewWorldSize() const { return geometry().viewWorldSize(); }

    // Added to the largest whole scale that fits (the scale stays at least 1).
    int zoomStep() const { return zoomStep_; }
    void SetZoomStep(int step);
    void ZoomIn() { SetZoomStep(zoomStep_ + 1); }
    void ZoomOut() { SetZoomStep(zoomStep_ - 1); }

    void ToggleFullscreen();
    bool fullscreen() const;

    // Headless: draw every frame (not only the captured ones).
    void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    bool drawEveryFrame() const { return drawEveryFrame_; }

    // The next Draw() keeps a copy of the frame it draws.
    void RequestCapture() { capturePending_ = true; }
    bool capturePending() const { return capturePending_; }
    // How many frames have been captured so far: it grows when a requested capture was read back.
    uint64_t captureCount() const { return captureCount_; }
    // The last captured frame, RGB, 3 bytes a pixel, rows top to bottom; false when none.
    bool CaptureRGB(int& width, int& height, std::vector<uint8_t>& rgb) const;
    // Writes the last captured frame as PNG (drawing one now when none was captured).
    // False and one error line when it cannot be written.
    bool SavePNG(const std::string& path);

    // Drawn after the world view at screen resolution, lowest order first (then in the
    // order added). The id removes it.
    uint64_t AddOverlay(int order, std::function<void(Draw2D&)> draw);
    void RemoveOverlay(uint64_t id);

    Draw2D& draw2D() { return *draw2D_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }

    struct Stats {
        uint64_t framesDrawn = 0;
        int sprites = 0; // blits of the world view, last drawn frame
        int tiles = 0;   // of which tiles
    };
    const Stats& stats() const { return stats_; }

  private:
    RenderSystem() = default;
    bool Init(std::string* error);
    void UpdateVisibility();
    void RenderFrame();
    bool ReadCapture();

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // headless screen
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    bool videoStarted_ = false;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<Draw2D> draw2D_;
    int zoomStep_ = 0;
    bool drawEveryFrame_ = false;
    bool capturePending_ = false;
    int captureW_ = 0, captureH_ = 0;
    uint64_t captureCount_ = 0;
    std::vector<uint8_t> capture_;
    struct Overlay {
        uint64_t id;
        int order;
        std::function<void(Draw2D&)> draw;
    };
    std::vector<Overlay> overlays_;
    uint64_t nextOverlay_ = 1;
    Stats stats_;
};

} // namespace qm
