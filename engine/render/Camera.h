#pragma once
// The orthographic camera: it shows the reference view (480x270 pixels, 30x16.875
// units at the usual zoom) centred on its object's position, snapped to whole
// reference pixels. The main camera is the first enabled one (by creation).
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewGeometry.h"

namespace qm {

class Camera : public Behaviour {
  public:
    QM_BEHAVIOUR(Camera)

    Color backgroundColor{0, 0, 0, 1};

    Camera();
    ~Camera() override;

    // The main camera of the running world (null when it has none).
    static Camera* Main();
    static Camera* MainOf(const World& world);

    // The screen the camera maps to: its world's renderer's, else a 1920x1080 screen.
    ViewGeometry geometry() const;
    // This frame's view: where the camera is in whole reference pixels.
    RenderView view() const;
    // The world units shown.
    Vec2 viewWorldSize() const { return geometry().viewWorldSize(); }
    WorldBounds viewBounds() const { return view().worldBounds(); }

    // Screen pixels (origin top left, y down) to world units (y up) and back, through the
    // whole-number scale, the letterbox and the pixel-snapped camera position.
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

  private:
    void Unregister();
    uint64_t creation_;
    bool registered_ = false;
};

} // namespace qm
