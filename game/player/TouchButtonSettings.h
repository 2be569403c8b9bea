#pragma once
// How the on-screen touch buttons look: their size (75 to 150 % of the layout's) and
// their opacity (25 to 100 % of their drawn alpha), both in steps of 5 and stored under
// their own keys. A stored value off the steps or out of range is brought to the nearest
// step with one error line naming the key.
#include <string>

class TouchButtonSettings {
  public:
    static constexpr int MinSize = 75, MaxSize = 150, DefaultSize = 100;
    static constexpr int MinOpacity = 25, MaxOpacity = 100, DefaultOpacity = 100;
    static constexpr int Step = 5;
    static std::string SizeKey;
    static std::string OpacityKey;

    // Percent.
    static int GetSize();
    static int GetOpacity();
    // Each rounds to the nearest step within its range, stores it and returns it.
    static int SetSize(int percent);
    static int SetOpacity(int percent);
};
