#pragma once
// Background layers that drift behind the play layer.
//
// TileMapParalax moves its object with the wizard by a scroll factor per axis: 0 pins
// the layer to the world, 1 carries it along with the wizard (it then stands still on
// screen), values between make it look farther away the nearer they are to 1. The
// movement is measured from the wizard spawner's position, so at the start of a level
// the layer stands where it was drawn.
//
// TileLayerMount is how a scene gives a Tiled tile layer such a behaviour: tile layers
// carry no behaviours of their own, so an object of the template "ParallaxLayer" names
// the layer, hangs it under itself and moves it with its TileMapParalax.
#include <string>

#include "engine/core/GameObject.h"

class TileMapParalax : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(TileMapParalax)
    float XScroll = 0; // how far the layer moves per unit the wizard moves across
    float YScroll = 0; // and up or down

    void Start() override;
    void Update() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    qm::Vec2 _originalPos;
    qm::Vec2 _wizardStartPos;
};

class TileLayerMount : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(TileLayerMount)
    // The name of the tile layer in the scene file.
    std::string Layer;

    // Finds the layer and makes it a child of this object, where it keeps its place.
    // An unknown name, or a layer that collides (the ground must not drift), is
    // logged as an error and nothing is mounted.
    void Awake() override;
    void VisitFields(qm::FieldVisitor& v) override;
    qm::GameObject* mounted() const { return _mounted.get(); }

  private:
    qm::Ref<qm::GameObject> _mounted;
};
