#include "game/npc/SpeechBubble.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"

namespace {

qm::Color Hex(const char* hex) {
    qm::Color c;
    qm::Color::Parse(hex, c);
    return c;
}

// The palette's darkest blue for the outline and the words, white for the plate and a
// pale blue for its shaded bottom row: the words read at a glance on any sky.
const qm::Color kOutline = Hex("#222034");
const qm::Color kPlate = Hex("#ffffff");
const qm::Color kShade = Hex("#cbdbfc");

// The font's line height and the step from one line to the next, screen pixels.
int LineHeight(int pixelSize) {
    return static_cast<int>(qm::Draw2D::Measure("Ag", pixelSize).y);
}
int LineStep(int pixelSize) {
    return static_cast<int>(qm::Draw2D::Measure("Ag\nAg", pixelSize).y) - LineHeight(pixelSize);
}

int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

} // namespace

void SpeechBubble::Show() {
    qm::Tween::Kill(this);
    qm::Tween::Float(
        this, [this] { return alpha; }, [this](float a) { alpha = a; }, 1, fade);
}

void SpeechBubble::Hide() {
    qm::Tween::Kill(this);
    qm::Tween::Float(
        this, [this] { return alpha; }, [this](float a) { alpha = a; }, 0, fade);
}

std::string SpeechBubble::FromMap(const std::string& property) {
    std::string words = property;
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

std::vector<std::string> SpeechBubble::Wrap(const std::string& text, int pixelSize, float maxWidth,
                                            size_t maxLines) {
    std::vector<std::string> lines;
    std::string line, word;
    auto place = [&] {
        if (word.empty()) return;
        std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && qm::Draw2D::Measure(longer, pixelSize).x > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        word.clear();
    };
    for (char c : text) {
        if (lines.size() >= maxLines) return lines;
        if (c == ' ' || c == '\n') {
            place();
            if (c == '\n' && !line.empty()) {
                lines.push_back(line);
                line.clear();
            }
        } else {
            word += c;
        }
    }
    place();
    if (!line.empty() && lines.size() < maxLines) lines.push_back(line);
    return lines;
}

SpeechBubble::Layout SpeechBubble::LayOut(const qm::Camera& camera) const {
    Layout l;
    l.unit = std::max(1, camera.geometry().scale);
    const int u = l.unit;
    l.pixelSize = TextHeight * u;
    l.lines = Wrap(text, l.pixelSize, static_cast<float>(MaxTextWidth * u), MaxLines + 1);
    if (l.lines.size() > static_cast<size_t>(MaxLines)) {
        l.lines.resize(MaxLines);
        l.lines.back() += "...";
    }
    int widest = 0;
    for (const std::string& line : l.lines)
        widest = std::max(widest, static_cast<int>(qm::Draw2D::Measure(line, l.pixelSize).x));
    const int n = static_cast<int>(l.lines.size());
    const int textH = n == 0 ? 0 : LineHeight(l.pixelSize) + (n - 1) * LineStep(l.pixelSize);
    // Whole bubble pixels: the words' size rounded up, the padding, a pixel of outline
    // each side. An odd width keeps the tail's tip on the middle column.
    int w = CeilDiv(widest, u) + 2 * PadX + 2;
    if (w % 2 == 0) ++w;
    const int h = CeilDiv(textH, u) + 2 * PadY + 2;
    qm::Vec2 base = transform().position().xy();
    if (qm::SpriteRenderer* s = speaker.get())
        if (const qm::Sprite* pic = s->sprite(); pic && pic->valid())
            base.y = s->transform().position().y + pic->pivot.y / pic->pixelsPerUnit;
    qm::Vec2 at = camera.WorldToScreen(base + offset);
    l.tip = {static_cast<int>(std::lround(at.x)) - u / 2, static_cast<int>(std::lround(at.y)) - u};
    l.plate = {l.tip.x - (w / 2) * u, l.tip.y - (TailHeight - 1) * u - h * u, w * u, h * u};
    return l;
}

void SpeechBubble::OnEnable() {
    qm::RenderSystem* r = qm::RenderSystem::Of(world());
    if (!r || _overlay) return;
    // Below the canvases (order 0 and up), with the world's labels.
    _overlay = r->AddOverlay(-10, [this](qm::Draw2D& d) {
        qm::Camera* cam = qm::Camera::Main();
        if (!cam || text.empty() || alpha <= 0) return;
        const Layout l = LayOut(*cam);
        const float a = std::min(alpha, 1.f);
        auto tinted = [a](qm::Color c) {
            c.a *= a;
            return c;
        };
        const qm::Color outline = tinted(kOutline), plate = tinted(kPlate), shade = tinted(kShade);
        const int u = l.unit, w = l.plate.w / u, h = l.plate.h / u;
        // One bubble pixel, or a run of them, at (x, y) counted from the plate's top left.
        auto px = [&](int x, int y, int cw, int ch, qm::Color c) {
            d.FillRect({static_cast<float>(l.plate.x + x * u), static_cast<float>(l.plate.y + y * u),
                        static_cast<float>(cw * u), static_cast<float>(ch * u)},
                       c);
        };
        // The plate, its corners rounded off by a pixel step, its bottom row shaded.
        px(2, 1, w - 4, h - 2, plate);
        px(1, 2, 1, h - 4, plate);
        px(w - 2, 2, 1, h - 4, plate);
        px(2, h - 2, w - 4, 1, shade);
        // The outline round it.
        px(2, 0, w - 4, 1, outline);
        px(2, h - 1, w - 4, 1, outline);
        px(0, 2, 1, h - 4, outline);
        px(w - 1, 2, 1, h - 4, outline);
        for (auto [x, y] :
             {SDL_Point{1, 1}, SDL_Point{w - 2, 1}, SDL_Point{1, h - 2}, SDL_Point{w - 2, h - 2}})
            px(x, y, 1, 1, outline);
        // The tail: it leaves the bottom edge four pixels wide left of the middle and narrows
        // to its tip, its left side straight down, its right side a slope.
        const int t = w / 2;
        for (int row = 0; row < TailHeight; ++row) {
            const int wide = TailHeight - row; // its fill this row
            const int y = h - 1 + row;
            px(t - 1, y, 1, 1, outline);
            px(t, y, wide, 1, shade);
            px(t + wide, y, 1, 1, outline);
        }
        px(t - 1, h - 1 + TailHeight, 2, 1, outline);
        // The words, each line centred, dark on the plate.
        const int step = LineStep(l.pixelSize);
        int y = l.plate.y + (1 + PadY) * u;
        for (const std::string& line : l.lines) {
            int lw = static_cast<int>(d.MeasureText(line, l.pixelSize).x);
            int x = l.plate.x + (l.plate.w - lw) / 2;
            d.DrawText(line, static_cast<float>(x), static_cast<float>(y), l.pixelSize, outline);
            y += step;
        }
    });
}

void SpeechBubble::OnDisable() {
    if (qm::RenderSystem* r = qm::RenderSystem::Of(world()); r && _overlay) r->RemoveOverlay(_overlay);
    _overlay = 0;
}
