#pragma once
// An aid for building levels: while a scene is being laid out, its object snaps to the
// half-unit grid (each coordinate to the nearest multiple of 0.5, an exact quarter going
// to the even neighbour: 0.25 to 0, 0.75 to 1). In play it switches itself off at once.
#include "engine/core/GameObject.h"

class FitToGrid : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(FitToGrid)

    // One coordinate on the half-unit grid.
    static float Snap(float c);
    // The layout step: puts the object on the grid.
    void EditStep();

    void Start() override;
    void Update() override { EditStep(); }
};
