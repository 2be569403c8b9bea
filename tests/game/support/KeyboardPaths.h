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
