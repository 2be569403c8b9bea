#pragma once
// The one owner of the game clock's time scale. It is the base game speed, which the
// game-speed assist chooses (50 to 100 %), times the moment's own factor: 0.5 while the
// wizard lies dead, 1 otherwise. Whoever slows or restores the game sets the factor
// here, so the assist's speed holds through deaths, respawns and scene loads, and every
// timing on the game clock keeps its proportions. The pause is a flag of its own and
// leaves the time scale alone.
namespace qm {
class World;
}

class GameSpeed {
  public:
    // Sets the moment's factor and the clock's time scale (factor times the base).
    static void SetFactor(qm::World& world, float factor);
    // Puts the time scale right again after the base speed changed.
    static void Apply(qm::World& world);
    static float Factor() { return _factor; }
    // The base game speed as a fraction: 1 at full speed.
    static float Base();

    static float _factor;
};
