#pragma once
// How this run of the game was built and started: developer mode (--developer) shows
// the test helpers, such as the frame-rate counter.
class BuildSettings {
  public:
    static inline bool DeveloperMode = false;
};
