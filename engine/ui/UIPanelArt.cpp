/*
 * Paints small frame sprites pixel by pixel into an RGBA buffer and turns them into textures. The
 * stock looks differ only in the colours and shape they pass to MakePanelSprite, and UseFrame
 * gives an image the border widths that fit the result.
 */
#include "engine/ui/UIPanelArt.h"

#include <cmath>
#include <string>
#include <vector>

namespace qm {

namespace {

// Two borders of 4 leave a middle of 4 pixels to stretch; a change here must keep kPanelBorder
// fitting.
constexpr int kSize = 12;

void Put(std::vector<uint8_t>& px, int x, int y, Color c) {
    // Four bytes per pixel, row by row from the top: (2, 1) starts at (12 + 2) * 4 = 56.
    // Coordinates must lie within 0 to 11 and channels within 0 to 1.
    uint8_t* p = &px[static_cast<size_t>(y * kSize + x) * 4];
    p[0] = static_cast<uint8_t>(std::lround(c.r * 255));
    p[1] = static_cast<uint8_t>(std::lround(c.g * 255));
    p[2] = static_cast<uint8_t>(std::lround(c.b * 255));
    p[3] = static_cast<uint8_t>(std::lround(c.a * 255));
}

} // namespace

Sprite MakePanelSprite(const PanelColours& colours, PanelShape shape) {
    // Zeroed pixels are fully transparent, which is what the skipped corners remain.
    std::vector<uint8_t> px(kSize * kSize * 4, 0);
    const int last = kSize - 1;
    // An inset shape swaps the two edge colours, so the light seems to fall into it.
    Color lit = shape == PanelShape::Raised ? colours.highlight : colours.shadow;
    Color dark = shape == PanelShape::Raised ? colours.shadow : colours.highlight;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            bool cornerX = x == 0 || x == last, cornerY = y == 0 || y == last;
            if (cornerX && cornerY) continue; // clipped corners
            if (cornerX || cornerY)
                Put(px, x, y, colours.outline);
            else if (x == last - 1 || y == last - 1)
                Put(px, x, y, dark); // light from the top left: shadow on the bottom and right
            else if (x == 1 || y == 1)
                Put(px, x, y, lit);
            else
                Put(px, x, y, colours.face);
        }
    // The outline's inner corners, so the clipped corner reads round.
    for (auto [x, y] : {std::pair{1, 1}, {last - 1, 1}, {1, last - 1}, {last - 1, last - 1}})
        Put(px, x, y, colours.outline);
    std::string name = "panel " + std::to_string(static_cast<int>(shape));
    return Sprite::FromTexture(Texture::FromRGBA(kSize, kSize, px.data(), name));
}

Sprite MenuPanelSprite() {
    return MakePanelSprite({});
}

Sprite ButtonSprite(bool pressed) {
    PanelColours c;
    c.face = pressed ? ui_palette::kGrey : ui_palette::kSlate;
    c.highlight = ui_palette::kWhite;
    c.shadow = ui_palette::kDarkGrey;
    // The pressed frame changes both face and shape; its size and border stay the same, so
    // swapping frames moves nothing.
    return MakePanelSprite(c, pressed ? PanelShape::Inset : PanelShape::Raised);
}

Sprite WellSprite() {
    PanelColours c;
    c.face = ui_palette::kDeepBlue;
    c.highlight = ui_palette::kSky;
    c.shadow = ui_palette::kInk;
    return MakePanelSprite(c, PanelShape::Inset);
}

// Expects a frame from MakePanelSprite or one with the same 4-pixel border. The image's colour is
// left alone and still tints the frame.
void UseFrame(UIImage& image, Sprite frame) {
    image.sprite = std::move(frame);
    image.type = ImageType::Sliced;
    image.border = kPanelBorder;
}

} // namespace qm
