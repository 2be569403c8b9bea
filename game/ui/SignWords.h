#pragma once
// The words of a notice board, standing over the board in the game's font, one
// label per line: the sign's property "Text", an underscore for a space (the level
// sketches cannot write one inside a property), "|" for a new line, and
// "{keys:Jump}" and "{pad:Jump}" for the keys and the pad button the player has for
// that action now (see ControlBindings::Fill). The lines stand on one dim plate as
// wide as the widest of them and are outlined, so they read over the pale sky and
// the dark stone alike; they keep a text height and a quarter apart on the screen
// whatever the zoom, since labels are drawn at the screen's pixel size.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

class SignWords : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SignWords)
    std::string Text;

    // The board's top over the sign's position (its feet), in world units.
    static constexpr float kBoardTop = 21.f / 16;
    static constexpr int kTextSize = 32; // screen pixels, as the level's other labels
    static constexpr float kPlateOpacity = 0.7f;

    // The box the words and their plate cover in the world (min and max corners), as the
    // view shows them now.
    struct Box {
        qm::Vec2 min, max;
    };
    Box TextBox() const;

    void VisitFields(qm::FieldVisitor& v) override { v.Field("Text", Text); }
    void Start() override { Refresh(); }
    void LateUpdate() override { Refresh(); }

  private:
    void Refresh();
    void Write(const std::string& shown);
    void Place();
    float PixelsPerUnit() const;

    std::string _written;
    std::vector<qm::Ref<qm::GameObject>> _lines; // top line first
    float _widest = 0;                           // screen pixels
};
