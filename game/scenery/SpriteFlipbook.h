#pragma once
// Plays the frames of one sprite sheet in a loop on its object's renderer, for
// small looping things (a shot's shimmer, a spinning coin).
#include <string>

#include "engine/core/GameObject.h"

class SpriteFlipbook : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SpriteFlipbook)
    std::string Sheet;
    float FramesPerSecond = 10;
    bool RandomStart = false;

    void Start() override;
    void LateUpdate() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    double _start = 0;
};
