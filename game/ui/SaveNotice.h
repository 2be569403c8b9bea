#pragma once
// A line the game has to tell the player once: about the save file (saving is off, or the file was
// damaged and what could be read was recovered), or where a shared picture went. Shown for a few seconds
// at the top of the screen in the game's font, over every scene, then gone; it keeps out of a picture
// being taken. It lives on its own object, kept across scene loads.
#include <string>

#include "engine/core/GameObject.h"

class SaveNotice : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SaveNotice)
    static constexpr double ShowSeconds = 6;

    std::string text;

    // Puts a notice on the screen of the world's scenes from now on, on an object of that name; a
    // notice of the same name still up takes the new text and starts its time again.
    static SaveNotice* Show(qm::World& world, const std::string& text,
                            const std::string& name = "SaveNotice");

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    double _shown = 0; // seconds of real time it has been up
    uint64_t _overlay = 0;
};
