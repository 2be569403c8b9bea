#pragma once
// The ordered list of sorting layers: renderers draw by layer (first listed at the
// back), then by order inside the layer, then by creation. An empty layer name means
// "Default"; an unknown name gives one error (once per name) and sorts as "Default"
// (or as the first layer when there is no "Default").
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

class SortingLayers {
  public:
    static void Set(std::vector<std::string> names);
    static const std::vector<std::string>& names();
    static int IndexOf(const std::string& name);
    // Changes whenever Set is called (renderers cache their layer's index).
    static uint64_t generation();
};

} // namespace qm
