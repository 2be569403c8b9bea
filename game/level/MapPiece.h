#pragma once
// A piece of a map laid into the running scene: the tile layers and objects of the map
// content/scenes/<Map>.tmj become this object's children, the map's top-left corner at
// its position, so the piece moves and goes with it. A course section of the circus is
// one. A map that is missing or broken logs its error line and leaves the piece empty.
#include <string>

#include "engine/core/GameObject.h"

class MapPiece : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MapPiece)
    // The map's path under content/scenes, without ".tmj" (e.g. "CircusSections/Poles").
    std::string Map;

    // Whether the map was built without an error.
    bool built() const { return _built; }

    void Awake() override;
    void VisitFields(qm::FieldVisitor& v) override { v.Field("Map", Map); }

  private:
    bool _built = false;
};
