/*
 * Owns the window or headless surface, the SDL renderer and everything drawn with it. Each frame
 * it updates which renderers are visible, draws the world into a small target in reference pixels,
 * scales that onto the screen by a whole number and runs the overlays on top at full resolution. A
 * requested capture is read back after drawing and before the frame is presented, and SavePNG
 * encodes the stored capture.
 */
#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>

#include "RenderDevice.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace qm {
namespace {

std::string Fail(std::string* error, const std::string& what) {
    // The SDL error is read before logging, as a later SDL call could replace it.
    std::string text = what + ": " + SDL_GetError();
    Log::Error(text);
    if (error) *error = text;
    return text;
}

} // namespace

std::unique_ptr<RenderSystem> RenderSystem::CreateWindow(const std::string& title, int width, int height,
                                                         bool fullscreen, bool vsync, std::string* error) {
    // Each resource goes into its member as soon as it exists, so on an early return the
    // destructor releases exactly what was made.
    std::unique_ptr<RenderSystem> r(new RenderSystem);
    // "0" is nearest filtering, the default for textures created from here on, so pixels keep hard
    // edges.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail(error, "Could not start SDL's video");
        return nullptr;
    }
    r->videoStarted_ = true;
    // No high-DPI drawable: window coordinates (mouse, touch) stay screen pixels.
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, width), std::max(1, height), flags);
    if (!r->window_) {
        Fail(error, "Could not open the window");
        return nullptr;
    }
    SDL_SetWindowMinimumSize(r->window_, kReferenceWidth, kReferenceHeight);
    Uint32 rflags =
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // Acceleration is preferred, not required: when it fails, the software renderer is tried
    // before giving up, without the vsync flag.
    r->renderer_ = SDL_CreateRenderer(r->window_, -1, rflags);
    if (!r->renderer_) {
        Log::Info(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
        r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!r->renderer_) {
        Fail(error, "Could not make a renderer for the window");
        return nullptr;
    }
    SDL_DisableScreenSaver();
    if (!r->Init(error)) return nullptr;
    return r;
}

std::unique_ptr<RenderSystem> RenderSystem::CreateHeadless(int width, int height, std::string* error) {
    std::unique_ptr<RenderSystem> r(new RenderSystem);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The software renderer needs no video driver, but SDL's video (the dummy driver)
    // is started as in a windowed run so that everything else behaves the same.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        r->videoStarted_ = true;
    else
        Log::Info(std::string("Headless drawing without SDL video: ") + SDL_GetError());
    // The surface is the headless screen: the software renderer draws into it and does not own it,
    // so it is freed separately.
    r->surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, Texture::kFormat);
    if (!r->surface_) {
        Fail(error, "Could not make the headless screen");
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        Fail(error, "Could not make the headless renderer");
        return nullptr;
    }
    if (!r->Init(error)) return nullptr;
    return r;
}

bool RenderSystem::Init(std::string* /*error*/) {
    device_ = std::make_unique<RenderDevice>(renderer_);
    // Draw2D keeps a reference to the device, so the device is made first and destroyed last.
    draw2D_ = std::make_unique<Draw2D>(*device_);
    return true;
}

RenderSystem::~RenderSystem() {
    // Textures go before the renderer, because destroying the renderer frees its textures and
    // would leave these pointers dangling. The renderer goes before the window or surface it draws
    // on, and SDL's video stops last.
    draw2D_.reset();
    device_.reset();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

RenderSystem* RenderSystem::Of(const World& world) {
    return world.GetSystem<RenderSystem>();
}

// ---------------------------------------------------------------- screen

int RenderSystem::screenWidth() const {
    if (!window_) return surface_->w;
    int w = 0, h = 0;
    // The renderer's output size in pixels, asked for on each call, so a resize or a change to
    // full screen shows at once.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int RenderSystem::screenHeight() const {
    if (!window_) return surface_->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

Vec2 RenderSystem::screenSize() const {
    return {static_cast<float>(screenWidth()), static_cast<float>(screenHeight())};
}

ViewGeometry RenderSystem::geometry() const {
    return ViewGeometry::Compute(screenWidth(), screenHeight(), zoomStep_);
}

void RenderSystem::SetZoomStep(int step) {
    // The fit is computed at zoom step 0 for the current screen. With a fit of 4 the lowest step
    // allowed is -3, so fit plus step never drops below 1.
    int fit = ViewGeometry::Compute(screenWidth(), screenHeight(), 0).fit;
    zoomStep_ = std::clamp(step, 1 - fit, kMaxZoomStep);
}

void RenderSystem::ToggleFullscreen() {
    if (!window_) return;
    bool on = fullscreen();
    if (SDL_SetWindowFullscreen(window_, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Error(std::string("Could not change to ") + (on ? "a window" : "full screen") + ": " +
                   SDL_GetError());
}

bool RenderSystem::fullscreen() const {
    // The desktop full-screen flag includes the SDL_WINDOW_FULLSCREEN bit, so this test recognises
    // both kinds.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

// ---------------------------------------------------------------- overlays

uint64_t RenderSystem::AddOverlay(int order, std::function<void(Draw2D&)> draw) {
    uint64_t id = nextOverlay_++;
    overlays_.push_back({id, order, std::move(draw)});
    // Lower orders are drawn first and so lie underneath; a stable sort keeps overlays of equal
    // order in the order they were added.
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::RemoveOverlay(uint64_t id) {
    std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

// ---------------------------------------------------------------- the frame

namespace {

// The world this system draws: the running one when it is ours, else the first
// world one of the renderers lives in that has us.
const World* FindWorld(RenderSystem* self) {
    if (const World* w = World::CurrentOrNull(); w && w->GetSystem<RenderSystem>() == self) return w;
    for (Renderer* r : Renderer::Enabled())
        if (const World* w = &r->world(); w->GetSystem<RenderSystem>() == self) return w;
    return nullptr;
}

std::vector<Renderer*> RenderersOf(const World* w) {
    // A separate list, so hooks or drawing code that enable or disable renderers do not disturb
    // the caller's loop.
    std::vector<Renderer*> out;
    if (!w) return out;
    for (Renderer* r : Renderer::Enabled())
        if (&r->world() == w && !r->IsDestroyPending()) out.push_back(r);
    return out;
}

} // namespace

void RenderSystem::UpdateVisibility() {
    const World* w = FindWorld(this);
    if (!w) return;
    Camera* cam = Camera::MainOf(*w);
    ViewGeometry g = geometry();
    RenderView view = RenderView::For(cam ? cam->transform().position().xy() : Vec2{}, g.viewW, g.viewH);
    std::vector<Ref<Renderer>> hidden;
    for (Renderer* r : RenderersOf(w)) {
        WorldBounds b;
        // Without a camera, or without bounds, a renderer counts as unseen. The view is taken at
        // the renderer's own parallax factor, so a background is tested where it appears on
        // screen.
        bool seen = cam && r->GetBounds(b) && b.Overlaps(view.worldBounds(r->parallaxFactor()));
        // Only the change from visible to unseen is collected, so staying off screen does not call
        // the hooks again.
        if (r->visible_ && !seen) hidden.emplace_back(r);
        r->visible_ = seen;
    }
    // The hooks run after every flag is up to date. They may destroy objects, including later ones
    // in this list, so each reference is checked again.
    for (const Ref<Renderer>& ref : hidden) {
        Renderer* r = ref.get();
        if (!r || r->IsDestroyPending() || r->gameObject()->IsDestroyPending()) continue;
        // A copy: the hooks may add components.
        std::vector<std::shared_ptr<Behaviour>> comps = r->gameObject()->components();
        for (auto& c : comps)
            if (!c->IsDestroyPending() && c->isActiveAndEnabled()) c->OnBecameInvisible();
    }
}

void RenderSystem::BeforeLateUpdate() {
    const World* w = FindWorld(this);
    // Steps the animators here only when the world has no AnimatorSystem, so that they are not
    // advanced twice in a frame.
    if (w && !AnimatorSystem::Find(*w)) AnimatorSystem::StepAnimators(*w, w->clock().deltaTime);
}

void RenderSystem::Draw() {
    UpdateVisibility();
    // Visibility has already been updated, so OnBecameInvisible also fires in headless runs that
    // skip drawing.
    if (headless() && !capturePending_ && !drawEveryFrame_) return;
    RenderFrame();
    if (capturePending_) {
        // Read before presenting, since the back buffer's content is undefined afterwards. The
        // request is cleared even if the read fails, so it is tried once.
        ReadCapture();
        capturePending_ = false;
    }
    if (window_) SDL_RenderPresent(renderer_);
}

void RenderSystem::BeforeSceneLoad() {
    // Frees the SDL textures of Texture objects that have gone since the last purge.
    device_->Purge();
}

void RenderSystem::RenderFrame() {
    const World* w = FindWorld(this);
    Camera* cam = w ? Camera::MainOf(*w) : nullptr;
    ViewGeometry g = geometry();

    // The target is kept between frames and rebuilt only when the view's size changes, as after a
    // resize or zoom. If that fails, the frame is skipped and the next one tries again.
    if (!target_ || targetW_ != g.viewW || targetH_ != g.viewH) {
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(renderer_, Texture::kFormat, SDL_TEXTUREACCESS_TARGET, g.viewW, g.viewH);
        if (!target_) {
            Log::Error(std::string("Could not make the view's target: ") + SDL_GetError());
            targetW_ = targetH_ = 0;
            return;
        }
        SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        targetW_ = g.viewW;
        targetH_ = g.viewH;
    }

    // The world, in reference pixels.
    SDL_SetRenderTarget(renderer_, target_);
    // With no camera the view is cleared to black and no renderer is drawn, but the overlays still
    // are.
    Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ColorByte(bg.r), ColorByte(bg.g), ColorByte(bg.b), 255);
    SDL_RenderClear(renderer_);
    RenderView view = RenderView::For(cam ? cam->transform().position().xy() : Vec2{}, g.viewW, g.viewH);
    RenderContext ctx(*device_, view);
    if (cam) {
        std::vector<Renderer*> list = RenderersOf(w);
        std::vector<std::pair<std::tuple<int, int, uint64_t>, Renderer*>> sorted;
        sorted.reserve(list.size());
        for (Renderer* r : list)
            sorted.push_back({{r->sortingLayerIndex(), r->sortingOrder, r->creationOrder()}, r});
        // Tuples compare from left to right: layer, then order, then creation. (1, 5, 20) is drawn
        // before (1, 6, 3), and both before (2, 0, 1). Creation order settles ties, which
        // std::sort alone would leave open.
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [key, r] : sorted)
            r->Render(ctx);
    }

    // Scaled onto the screen, black around it.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // A 480x270 view at scale 4 covers 1920x1080; on other screens the offsets place the picture
    // and the cleared black shows around it.
    SDL_Rect dst{g.offsetX, g.offsetY, g.viewW * g.scale, g.viewH * g.scale};
    SDL_RenderCopy(renderer_, target_, nullptr, &dst);

    // Overlays at screen resolution. They may add or remove overlays while drawing.
    draw2D_->screen_ = {static_cast<float>(g.screenW), static_cast<float>(g.screenH)};
    // The ids are copied first and each is looked up again: an overlay removed during the loop is
    // skipped, and one added is first drawn next frame.
    std::vector<uint64_t> ids;
    for (const Overlay& o : overlays_)
        ids.push_back(o.id);
    for (uint64_t id : ids) {
        auto it =
            std::find_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; });
        if (it == overlays_.end()) continue;
        // A copy, so an overlay that removes itself does not destroy the function while it is
        // running.
        std::function<void(Draw2D&)> draw = it->draw;
        if (draw) draw(*draw2D_);
    }

    ++stats_.framesDrawn;
    stats_.sprites = ctx.sprites;
    stats_.tiles = ctx.tiles;
}

bool RenderSystem::ReadCapture() {
    int w = screenWidth(), h = screenHeight();
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0) {
        Log::Error(std::string("Could not read the frame back: ") + SDL_GetError());
        return false;
    }
    // Replaced only after a successful read, so a failure leaves the previous capture and its size
    // in place.
    capture_ = std::move(rgb);
    captureW_ = w;
    captureH_ = h;
    ++captureCount_;
    return true;
}

bool RenderSystem::CaptureRGB(int& width, int& height, std::vector<uint8_t>& rgb) const {
    // Without a capture the caller's arguments are left untouched.
    if (capture_.empty()) return false;
    width = captureW_;
    height = captureH_;
    rgb = capture_;
    return true;
}

bool RenderSystem::SavePNG(const std::string& path) {
    // A capture already held is written as it is, even if newer frames have been drawn. Only when
    // there is none is a frame rendered here, without presenting it.
    if (capture_.empty()) {
        RenderFrame();
        if (!ReadCapture()) return false;
    }
    const std::vector<uint8_t> png = EncodePng(captureW_, captureH_, capture_);
    std::string why = path.empty() ? "no file name" : "the picture could not be encoded";
    // The checks stop at the first failure, so the reason chosen above stands unless ReplaceFile
    // was reached and given the chance to set its own.
    if (path.empty() || png.empty() || !ReplaceFile(path, png, &why)) {
        Log::Error("Could not write the screenshot \"" + path + "\": " + why);
        return false;
    }
    Log::Info("Screenshot written to " + path);
    return true;
}

} // namespace qm
