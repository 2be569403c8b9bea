#pragma once
// A one-line text field (a save slot's name, a cheat code): a click focuses it, typed text goes into the
// focused field, Backspace takes off the last character, Enter submits and lets go of the focus, and a
// pointer going down anywhere else lets go of it too.
//
// Typing reaches the field through the UI system: the platform layer feeds SDL_TEXTINPUT text to
// UISystem::TypeText and the Backspace and Enter keys to KeyBackspace and Submit (see UISystem). Text is
// UTF-8; characterLimit counts characters (code points), not bytes; control characters are dropped.
//
// Looks. `textObject` is an element with a UIText that shows the text (the field puts a UITextCaret next to
// it, which draws a blinking caret with the pixel font after the last character while the field has the
// focus); `placeholder` is shown while the text is empty ("Name...").
#include <string>
#include <string_view>

#include "engine/ui/UIGraphic.h"
#include "engine/ui/UISelectable.h"
#include "engine/ui/UISelectableLook.h"
#include "engine/ui/UIValueEvent.h"

namespace qm {

class UITextField : public UISelectable {
  public:
    QM_BEHAVIOUR(UITextField)

    // The pressed and disabled looks of the image on this object.
    SelectableLook look;

    Ref<GameObject> textObject;
    Ref<GameObject> placeholder;
    // The most characters the text may have; 0: no limit.
    int characterLimit = 0;
    // Seconds of one caret blink (shown for the first half).
    float caretBlinkPeriod = 1.0f;

    // The new text, after each change (typing, backspace, SetText).
    ValueEvent<std::string> onValueChanged;
    // The text when Enter is pressed in the focused field.
    ValueEvent<std::string> onSubmit;
    // The text when the field loses the focus (submitted, clicked elsewhere, disabled).
    ValueEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Cuts to characterLimit and drops control characters, then fires onValueChanged if it changed.
    void SetText(std::string_view utf8);
    void SetTextWithoutNotify(std::string_view utf8);

    bool isFocused() const;
    // Takes the world's text focus (menu navigation's "press" on the field) or gives it up.
    void Focus();
    void Unfocus();
    // Whether the caret is drawn now (focused, in the shown half of the blink).
    bool CaretVisible() const;

    // Editing, as the UI system routes it to the focused field. Each returns whether the text changed.
    bool InsertText(std::string_view utf8);
    bool Backspace();
    void SubmitText();

    // The number of characters (code points) of a UTF-8 string.
    static int CharacterCount(std::string_view utf8);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void VisitFields(FieldVisitor& v) override;

  protected:
    void OnStateChanged() override { look.Apply(gameObject()->GetComponent<UIImage>(), selectionState()); }
    void OnPointerClick(const PointerData&) override { Focus(); }

  private:
    friend class UISystem;
    // Called by the UI system when the focus moves on.
    void FocusGained();
    void FocusLost();
    void UpdateVisuals();
    std::string Clean(std::string_view utf8) const;
    std::string text_;
    double focusTime_ = 0;
};

// The blinking caret of a text field, drawn after the end of the UIText on the same object (one line, as
// that text aligns it).
class UITextCaret : public UIGraphic {
  public:
    QM_BEHAVIOUR(UITextCaret)

    UITextCaret() { raycastTarget = false; }

    Ref<UITextField> field;
    // The character drawn as the caret.
    std::string glyph = "|";

    // Where the caret's glyph goes (its top-left corner, screen pixels) for this element.
    Vec2 CaretPosition(UIPainter& painter, const UIElement& e) const;
    void Draw(UIPainter& painter, const UIElement& e) const override;
};

} // namespace qm
