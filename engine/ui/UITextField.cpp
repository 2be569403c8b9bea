/*
 * Edits one line of UTF-8 text held in text_ and keeps a text element, a caret and a placeholder
 * in step with it. Typing and Backspace go through SetText, which filters the new text, refreshes
 * the visuals and only then tells the listeners. The focus is held by the UI system: Focus and
 * Unfocus ask it for a change, and isFocused asks who has it. The caret measures the shown text at
 * each draw and asks its field whether the blink is in the shown half.
 */
#include "engine/ui/UITextField.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UISystem.h"

namespace qm {

// Counts the bytes that are not continuation bytes (10xxxxxx), so a character counts once, by its
// lead byte: C3 A9 gives 1.
int UITextField::CharacterCount(std::string_view s) {
    return static_cast<int>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Dropped characters do not use up the limit: with characterLimit 3, "a\nbcd" becomes "abc".
std::string UITextField::Clean(std::string_view in) const {
    std::string out;
    int count = 0;
    for (size_t i = 0; i < in.size();) {
        auto b = static_cast<unsigned char>(in[i]);
        // One character: a lead byte and its continuation bytes.
        size_t n = 1;
        // Taking the whole run of continuation bytes means a character is kept or dropped whole,
        // and the limit cannot cut one in half.
        while (i + n < in.size() && (static_cast<unsigned char>(in[i + n]) & 0xC0) == 0x80)
            ++n;
        bool control = b < 0x20 || b == 0x7F;
        bool stray = (b & 0xC0) == 0x80; // a continuation byte without its lead
        if (!control && !stray) {
            if (characterLimit > 0 && count >= characterLimit) break;
            out.append(in.substr(i, n));
            ++count;
        }
        i += n;
    }
    return out;
}

void UITextField::SetText(std::string_view utf8) {
    std::string old = text_;
    SetTextWithoutNotify(utf8);
    // Compared after cleaning, so typing into a full field fires nothing.
    if (text_ != old) onValueChanged.Invoke(text_);
}

void UITextField::SetTextWithoutNotify(std::string_view utf8) {
    text_ = Clean(utf8);
    UpdateVisuals();
}

bool UITextField::InsertText(std::string_view utf8) {
    std::string old = text_;
    SetText(old + std::string(utf8));
    return text_ != old;
}

bool UITextField::Backspace() {
    if (text_.empty()) return false;
    // Steps back from the last byte to its lead byte: for 61 C3 A9, end goes from 2 to 1 and "a"
    // remains.
    size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
        --end;
    // The view points into text_ itself; Clean builds a separate string before text_ is assigned.
    SetText(std::string_view(text_).substr(0, end));
    return true;
}

void UITextField::SubmitText() {
    // Copied first, because onEndEdit listeners run inside Unfocus, before onSubmit, and may
    // change the text.
    std::string submitted = text_;
    Unfocus();
    onSubmit.Invoke(submitted);
}

bool UITextField::isFocused() const {
    const UISystem* ui = UISystem::Find(world());
    return ui && ui->focusedTextField() == this;
}

void UITextField::Focus() {
    if (!IsInteractable()) return;
    UISystem::Of(world()).SetFocus(this);
}

void UITextField::Unfocus() {
    // Straight from the holder: a field that has just been disabled no longer counts as focused.
    if (UISystem* ui = UISystem::Find(world()); ui && ui->focus_.get() == this) ui->SetFocus(nullptr);
}

void UITextField::FocusGained() {
    // The blink counts from here, so the caret shows as soon as the field is focused.
    focusTime_ = world().clock().unscaledTime;
    UpdateVisuals();
}

void UITextField::FocusLost() {
    UpdateVisuals();
    onEndEdit.Invoke(text_);
}

bool UITextField::CaretVisible() const {
    if (!isFocused()) return false;
    if (caretBlinkPeriod <= 0) return true;
    // With a period of 1, 2.3 s after the focus gives 0.3 (shown) and 2.7 s gives 0.7 (hidden).
    // The check above keeps a period of 0 out of fmod.
    double t = std::fmod(world().clock().unscaledTime - focusTime_, static_cast<double>(caretBlinkPeriod));
    return t < caretBlinkPeriod * 0.5;
}

void UITextField::UpdateVisuals() {
    if (GameObject* go = textObject.get()) {
        if (UIText* t = go->GetComponent<UIText>()) t->text = text_;
        UITextCaret* caret = go->GetComponent<UITextCaret>();
        if (!caret) caret = go->AddComponent<UITextCaret>();
        caret->field = this;
    }
    if (GameObject* p = placeholder.get(); p && p->activeSelf() != text_.empty()) p->SetActive(text_.empty());
}

void UITextField::OnEnable() {
    UpdateVisuals();
    OnStateChanged();
}

void UITextField::OnDisable() {
    UISelectable::OnDisable();
    look.Clear();
    Unfocus();
}

void UITextField::Update() {
    UISelectable::Update();
    // A field that stops taking input lets go of the typing.
    if (!IsInteractable()) Unfocus();
}

void UITextField::VisitFields(FieldVisitor& v) {
    UISelectable::VisitFields(v);
    v.Field("text", text_);
    v.Field("textObject", textObject);
    v.Field("placeholder", placeholder);
    v.Field("characterLimit", characterLimit);
    v.Field("caretBlinkPeriod", caretBlinkPeriod);
}

// ---------------------------------------------------------------- caret

Vec2 UITextCaret::CaretPosition(UIPainter& painter, const UIElement& e) const {
    const UIText* t = gameObject()->GetComponent<UIText>();
    int px = t ? t->ScreenPixelSize(e.placement) : std::max(1, static_cast<int>(e.rect.h));
    TextAlignment align = t ? t->alignment : TextAlignment::MiddleLeft;
    std::string_view s = t ? std::string_view(t->text) : std::string_view();
    float w = s.empty() ? 0 : painter.MeasureText(s, px).x;
    // Measured on fixed letters, so the height is the same for an empty text.
    float lineHeight = std::max(static_cast<float>(px), painter.MeasureText("Ag", px).y);
    // Relies on the enum's order, three columns to a row: value 5 is column 2, row 1, so right and
    // middle.
    int a = static_cast<int>(align);
    int column = a % 3, row = a / 3;
    const SDL_FRect& r = e.rect;
    float x = r.x, y = r.y;
    if (column == 1) x = r.x + (r.w - w) * 0.5f;
    if (column == 2) x = r.x + r.w - w;
    if (row == 1) y = r.y + (r.h - lineHeight) * 0.5f;
    if (row == 2) y = r.y + r.h - lineHeight;
    // Whole pixels, like the text it follows.
    return {std::floor(x + 0.5f) + w, std::floor(y + 0.5f)};
}

void UITextCaret::Draw(UIPainter& painter, const UIElement& e) const {
    const UITextField* f = field.get();
    if (!f || !f->CaretVisible()) return;
    const UIText* t = gameObject()->GetComponent<UIText>();
    Color c = t ? t->DrawColor(e) : DrawColor(e);
    c.a *= color.a;
    if (c.a <= 0) return;
    int px = t ? t->ScreenPixelSize(e.placement) : std::max(1, static_cast<int>(e.rect.h));
    Vec2 at = CaretPosition(painter, e);
    // Centred a little after the end of the text (the glyph's own side bearings would push it right),
    // so it never touches the last letter.
    float half = painter.MeasureText(glyph, px).x * 0.5f;
    // With px 24, at.x 225 and a glyph 6 wide, the gap is 2 and the glyph starts at floor(225 - 3
    // + 2 + 0.5) = 224.
    float gap = std::max(1.f, std::floor(static_cast<float>(px) / 12.f));
    painter.DrawText(glyph, std::floor(at.x - half + gap + 0.5f), at.y, px, c);
}

} // namespace qm
