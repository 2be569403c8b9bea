/*
 * Turns a string into placed lines of pixel-font text and passes the fields of graphics and texts
 * to a visitor. Drawing first scales the font size to screen pixels, then splits the text at that
 * size, and finally places the lines as one block in the element's rectangle. Measuring and
 * drawing share the same pixel size, so the wrap widths match what appears on screen.
 */
#include "engine/ui/UIGraphic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace qm {

// stateTint is not visited: selectables set it for their looks, so it stays apart from the chosen
// colour.
void UIGraphic::VisitFields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

int UIText::ScreenPixelSize(const UIPlacement& p) const {
    // The vertical scale alone decides: pixelSize 32 at a y scale of 0.5 gives 16.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelSize) * p.pixelScale().y)));
}

std::vector<std::string> UIText::Lines(UIPainter& painter, int px, float width) const {
    std::vector<std::string> lines;
    std::string_view rest = text;
    for (;;) {
        size_t nl = rest.find('\n');
        // Without a newline nl is npos and substr takes all the rest; text ending in '\n' yields a
        // last empty line.
        std::string_view paragraph = rest.substr(0, nl);
        if (!wordWrap) {
            lines.emplace_back(paragraph);
        } else {
            // Greedy: as many words as fit on each line.
            std::string line;
            size_t at = 0;
            bool any = false;
            while (at <= paragraph.size()) {
                size_t space = paragraph.find(' ', at);
                std::string_view word =
                    paragraph.substr(at, space == std::string_view::npos ? space : space - at);
                // One past the end stops the loop after the last word.
                at = space == std::string_view::npos ? paragraph.size() + 1 : space + 1;
                // Leading and repeated spaces give empty words, so wrapping collapses them.
                if (word.empty()) continue;
                std::string tried = line.empty() ? std::string(word) : line + " " + std::string(word);
                // The empty-line check lets a word wider than the box through, instead of pushing
                // a blank line before it.
                if (!line.empty() && painter.MeasureText(tried, px).x > width) {
                    lines.push_back(line);
                    line = std::string(word);
                } else {
                    line = std::move(tried);
                }
                any = true;
            }
            if (any || paragraph.empty()) lines.push_back(line);
        }
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    return lines;
}

void UIText::Draw(UIPainter& painter, const UIElement& e) const {
    if (text.empty()) return;
    Color c = DrawColor(e);
    if (c.a <= 0) return;
    int px = ScreenPixelSize(e.placement);
    std::vector<std::string> lines = Lines(painter, px, e.rect.w);
    float lineStep = static_cast<float>(px) * lineSpacing;
    float lineHeight = std::max(static_cast<float>(px), painter.MeasureText("Ag", px).y);
    // Steps separate the lines and only the last adds its full height: three lines with px 32,
    // spacing 1.25 and lineHeight 32 make 32 + 2 * 40 = 112.
    float blockHeight = lineHeight + lineStep * static_cast<float>(lines.size() - 1);

    int a = static_cast<int>(alignment);
    // Relies on the enumerator order: MiddleRight is 5, so column 2, row 1.
    int column = a % 3, row = a / 3; // 0 left/upper, 1 centre/middle, 2 right/lower
    const SDL_FRect& r = e.rect;
    float y = r.y;
    if (row == 1) y = r.y + (r.h - blockHeight) * 0.5f;
    if (row == 2) y = r.y + r.h - blockHeight;
    for (const std::string& line : lines) {
        if (!line.empty()) {
            float w = painter.MeasureText(line, px).x;
            float x = r.x;
            if (column == 1) x = r.x + (r.w - w) * 0.5f;
            if (column == 2) x = r.x + r.w - w;
            // Whole pixels keep the pixel font crisp.
            painter.DrawText(line, std::floor(x + 0.5f), std::floor(y + 0.5f), px, c);
        }
        // Empty lines advance too, which keeps blank lines visible as gaps.
        y += lineStep;
    }
}

void UIText::VisitFields(FieldVisitor& v) {
    UIGraphic::VisitFields(v);
    v.Field("text", text);
    v.Field("pixelSize", pixelSize);
    v.Field("lineSpacing", lineSpacing);
    v.Field("wordWrap", wordWrap);
    // Same order as the TextAlignment enumerators; change both together.
    static constexpr std::array<std::string_view, 9> kNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                               "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                               "LowerLeft",  "LowerCenter",  "LowerRight"};
    v.Field("alignment", alignment, kNames);
}

} // namespace qm
