/*
 * Turns a "#" hex colour into floats from 0 to 1, writing the result only once the whole text is
 * accepted, so a failed parse leaves out as it was.
 */
#include "engine/core/Math.h"

#include <cstring>

namespace qm {
namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

bool Color::Parse(const char* text, Color& out, bool argb) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = Hex(text[1 + 2 * i]), lo = Hex(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        v[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    // With argb set the first pair is alpha: "#80ff0000" gives red 1, green and blue 0, alpha
    // 128/255, about 0.5.
    if (n == 8 && argb)
        out = {v[1], v[2], v[3], v[0]};
    else
        out = {v[0], v[1], v[2], n == 8 ? v[3] : 1.f};
    return true;
}

} // namespace qm
