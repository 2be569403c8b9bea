/*
 * Lays out and draws text: the string is split into lines, the block of lines is placed vertically
 * by the alignment, and each line is then measured and placed horizontally. All measuring and
 * drawing uses the scaled screen pixel size, so positions match the glyphs that are drawn.
 */
#include "engine/ui/UIGraphic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace qm {

void UIGraphic::VisitFields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

int UIText::ScreenPixelSize(const UIPlacement& p) const {
    // Follows the vertical scale: size 32 at scale 0.5 gives 16.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelSize) * p.pixelScale().y)));
}

void UIText::Draw(UIPainter& painter, const UIElement& e) const {
    if (text.empty()) return;
    Color c = DrawColor(e);
    if (c.a <= 0) return;
    int px = ScreenPixelSize(e.placement);
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    for (;;) {
        size_t nl = rest.find('\n');
        // Without a further newline, substr takes all that remains. A trailing newline therefore
        // adds an empty last line, which still takes up height.
        lines.push_back(rest.substr(0, nl));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    float lineStep = static_cast<float>(px) * lineSpacing;
    // A fixed sample with a tall and a descending letter keeps the height independent of the
    // actual text.
    float lineHeight = std::max(static_cast<float>(px), painter.MeasureText("Ag", px).y);
    // Only the gaps between lines use the step: three lines with height 32 and step 40 make 32 +
    // 80 = 112.
    float blockHeight = lineHeight + lineStep * static_cast<float>(lines.size() - 1);

    // Relies on the enum's order, three columns per row: MiddleRight is 5, so column 2 and row 1.
    int a = static_cast<int>(alignment);
    int column = a % 3, row = a / 3; // 0 left/upper, 1 centre/middle, 2 right/lower
    const SDL_FRect& r = e.rect;
    float y = r.y;
    if (row == 1) y = r.y + (r.h - blockHeight) * 0.5f;
    if (row == 2) y = r.y + r.h - blockHeight;
    for (std::string_view line : lines) {
        if (!line.empty()) {
            float w = painter.MeasureText(line, px).x;
            float x = r.x;
            if (column == 1) x = r.x + (r.w - w) * 0.5f;
            if (column == 2) x = r.x + r.w - w;
            // Whole pixels keep the pixel font crisp.
            painter.DrawText(line, std::floor(x + 0.5f), std::floor(y + 0.5f), px, c);
        }
        y += lineStep;
    }
}

void UIText::VisitFields(FieldVisitor& v) {
    UIGraphic::VisitFields(v);
    v.Field("text", text);
    v.Field("pixelSize", pixelSize);
    v.Field("lineSpacing", lineSpacing);
    // Must stay in the order of TextAlignment, since the names are matched to its values by
    // position.
    static constexpr std::array<std::string_view, 9> kNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                               "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                               "LowerLeft",  "LowerCenter",  "LowerRight"};
    v.Field("alignment", alignment, kNames);
}

} // namespace qm
