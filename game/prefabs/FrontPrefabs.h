#pragma once
// Pieces of the screens outside play (the splash, the title, the credits): framed
// buttons and texts in the game's pixel style on a canvas of their own.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UIGraphic.h"

namespace qm {
class GameObject;
class Canvas;
class UIButton;
} // namespace qm

qm::GameObject* FrontRect(qm::GameObject* parent, const char* name, qm::Vec2 anchor, qm::Vec2 size,
                          qm::Vec2 pos);
qm::UIText* FrontText(qm::GameObject* parent, const char* name, const std::string& text, int px,
                      qm::Color color, qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 pos,
                      qm::TextAlignment align = qm::TextAlignment::MiddleCenter);
// Reference pixels per art pixel of a frame, so that each is a whole number of screen pixels.
float FrontBorderScale(const qm::Canvas& canvas);
// A light framed button with dark words; `chosen` frames it in gold (the one keys and pads press).
qm::UIButton* FrontButton(qm::GameObject* parent, const char* name, const std::string& label, qm::Vec2 anchor,
                          qm::Vec2 size, qm::Vec2 pos, float borderScale, bool chosen);
