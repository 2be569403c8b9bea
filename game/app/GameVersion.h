#pragma once
// The game's version, as its releases are numbered; stamped on every analytics event.
inline constexpr const char kGameVersion[] = "1.0.0";
