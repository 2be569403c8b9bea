#pragma once
// The keys a test plays the game with, as the input system's control paths: the arrows
// to walk and jump, space to shoot, E to use a door.
namespace keyboard {
inline constexpr const char* kLeft = "<Keyboard>/leftArrow";
inline constexpr const char* kRight = "<Keyboard>/rightArrow";
inline constexpr const char* kJump = "<Keyboard>/upArrow";
inline constexpr const char* kShoot = "<Keyboard>/space";
inline constexpr const char* kUse = "<Keyboard>/e";
} // namespace keyboard

// The walking arrow a bot holds down: -1 left, 0 none, 1 right. A change lets the other arrow go.
template <class Game> class WalkKeys {
  public:
    explicit WalkKeys(Game& game) : game_(game) {}
    void Hold(int dir) {
        if (dir == held_) return;
        game_.Release(keyboard::kLeft);
        game_.Release(keyboard::kRight);
        if (dir < 0) game_.Press(keyboard::kLeft);
        if (dir > 0) game_.Press(keyboard::kRight);
        held_ = dir;
    }

  private:
    Game& game_;
    int held_ = 0;
};
