/*
 * Keeps the button size and opacity as whole percentages in the key-value store. Reads and writes
 * share OnStep, so callers get values in range and on a step.
 */
#include "game/player/TouchButtonSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

std::string TouchButtonSettings::SizeKey = "TouchButtonSize2.0.3";
std::string TouchButtonSettings::OpacityKey = "TouchButtonOpacity2.0.3";

namespace {

// Clamps first, then rounds: 83 / 5 is 16.6, which gives 17 and so 85. The limits are multiples of
// the step, so rounding cannot leave the range.
int OnStep(int percent, int lo, int hi) {
    int step = TouchButtonSettings::Step;
    return static_cast<int>(std::lround(static_cast<double>(std::clamp(percent, lo, hi)) / step)) * step;
}

int Read(const std::string& key, int lo, int hi, int def) {
    qm::KeyValueStore& s = qm::Store();
    // A missing key gives the default without storing it.
    if (!s.HasKey(key)) return def;
    const int stored = s.GetInt(key, def);
    const int usable = OnStep(stored, lo, hi);
    if (usable == stored) return stored;
    qm::Log::Error("Stored " + key + " " + std::to_string(stored) + " is out of range (" +
                   std::to_string(lo) + " to " + std::to_string(hi) + " in steps of " +
                   std::to_string(TouchButtonSettings::Step) + "); using " + std::to_string(usable));
    // The repaired value is stored, so the next read finds it usable and does not log again.
    s.SetInt(key, usable);
    return usable;
}

int Write(const std::string& key, int percent, int lo, int hi) {
    const int v = OnStep(percent, lo, hi);
    qm::Store().SetInt(key, v);
    return v;
}

} // namespace

int TouchButtonSettings::GetSize() {
    return Read(SizeKey, MinSize, MaxSize, DefaultSize);
}

int TouchButtonSettings::GetOpacity() {
    return Read(OpacityKey, MinOpacity, MaxOpacity, DefaultOpacity);
}

int TouchButtonSettings::SetSize(int percent) {
    return Write(SizeKey, percent, MinSize, MaxSize);
}

int TouchButtonSettings::SetOpacity(int percent) {
    return Write(OpacityKey, percent, MinOpacity, MaxOpacity);
}
