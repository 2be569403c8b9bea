#include "game/scenery/FitToGrid.h"

#include <cmath>

float FitToGrid::Snap(float c) {
    if (!std::isfinite(c)) return c;
    // nearbyint rounds a tie to the even neighbour in the default rounding mode.
    return static_cast<float>(std::nearbyint(2.0 * static_cast<double>(c))) / 2.f;
}

void FitToGrid::EditStep() {
    qm::Vec3 p = transform().position();
    transform().SetPosition({Snap(p.x), Snap(p.y), Snap(p.z)});
}

void FitToGrid::Start() {
    SetEnabled(false);
}
