#pragma once
// Pixel-art frames for nine-slice panels, drawn in the game's palette at run time, so menus have framed
// panels, buttons, wells and check boxes before (or without) painted UI sheets. Each sprite is 12x12 with
// a border of 4 pixels all round (kPanelBorder): a one-pixel dark outline with clipped corners, a
// highlight on the top and left inside it and a shadow on the bottom and right (swapped for an inset
// well), and a flat face in the middle. Use with UIImage type Sliced and border = kPanelBorder.
#include "engine/render/Sprite.h"
#include "engine/ui/UIImage.h"

namespace qm {

// A few palette colours the UI uses (the game's 32-colour master palette).
namespace ui_palette {
inline constexpr Color Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
            static_cast<float>(rgb & 0xFF) / 255.f, 1};
}
inline constexpr Color kBlack = Hex(0x000000);
inline constexpr Color kInk = Hex(0x222034);      // outlines
inline constexpr Color kNight = Hex(0x3f3f74);    // panel faces
inline constexpr Color kDeepBlue = Hex(0x306082); // wells, pressed faces
inline constexpr Color kBlue = Hex(0x5b6ee1);     // chosen rows, fills
inline constexpr Color kSky = Hex(0x639bff);      // highlights
inline constexpr Color kIce = Hex(0xcbdbfc);      // light text, handle faces
inline constexpr Color kWhite = Hex(0xffffff);
inline constexpr Color kSlate = Hex(0x9badb7);    // button faces
inline constexpr Color kGrey = Hex(0x847e87);     // shadows of light faces
inline constexpr Color kDarkGrey = Hex(0x595652); // shadows
inline constexpr Color kGold = Hex(0xfbf236);     // checkmarks, the caret
inline constexpr Color kPlum = Hex(0x45283c);     // shadows of dark faces
} // namespace ui_palette

inline constexpr SliceBorder kPanelBorder{4, 4, 4, 4};

struct PanelColours {
    Color outline = ui_palette::kInk;
    Color highlight = ui_palette::kSky;
    Color shadow = ui_palette::kPlum;
    Color face = ui_palette::kNight;
};

enum class PanelShape { Raised, Inset };

// A 12x12 frame sprite of these colours (see above).
Sprite MakePanelSprite(const PanelColours& colours, PanelShape shape = PanelShape::Raised);
// The stock looks: a menu panel, a light button face (and its pressed frame), a dark inset well (slider
// tracks, text fields, check boxes).
Sprite MenuPanelSprite();
Sprite ButtonSprite(bool pressed = false);
Sprite WellSprite();
// Sets an image to draw a frame sprite nine-sliced.
void UseFrame(UIImage& image, Sprite frame);

} // namespace qm
