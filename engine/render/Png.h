#pragma once
// PNG encoding of captured frames: 8 bits a channel, RGB without alpha.
#include <cstdint>
#include <vector>

namespace qm {

// The PNG bytes of a picture of width x height pixels given as RGB, 3 bytes a pixel, rows top to
// bottom. Empty when the sizes do not fit the pixels or the encoder fails.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);

} // namespace qm
