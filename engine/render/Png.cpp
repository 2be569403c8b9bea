/*
 * Checks that the pixels match the given size, then has stb_image_write encode them into a growing
 * byte vector.
 */
#include "engine/render/Png.h"

#include <stb_image_write.h>

namespace qm {

namespace {
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (size > 0) out->insert(out->end(), bytes, bytes + size);
}
} // namespace

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> png;
    // Widened to size_t before multiplying so large sizes cannot overflow int; a 2x2 picture needs
    // exactly 12 bytes.
    if (width <= 0 || height <= 0 ||
        rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return png;
    if (stbi_write_png_to_func(Append, &png, width, height, 3, rgb.data(), width * 3) == 0) png.clear();
    return png;
}

} // namespace qm
