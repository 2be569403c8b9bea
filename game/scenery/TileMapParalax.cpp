/*
 * Two behaviours share one object: TileLayerMount hangs a named tile layer under it in Awake, and
 * TileMapParalax then moves the object each update, which carries the layer along. The shift is
 * computed afresh from the two positions stored in Start, so no rounding error builds up over
 * time.
 */
#include "game/scenery/TileMapParalax.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/render/TileLayerRenderer.h"
#include "game/player/WizardController.h"
#include "game/player/WizardSpawner.h"

void TileMapParalax::VisitFields(qm::FieldVisitor& v) {
    v.Field("XScroll", XScroll);
    v.Field("YScroll", YScroll);
}

void TileMapParalax::Start() {
    _originalPos = transform().position().xy();
    _wizardStartPos = WizardSpawner::Position();
}

void TileMapParalax::Update() {
    // With no wizard in the scene the layer stays where it last stood.
    if (!WizardController::Instance) return;
    qm::Vec2 wizard = WizardController::Position();
    // With XScroll 0.5, a layer drawn at x 10 and a wizard gone from 2 to 6, x becomes 10 + 4 *
    // 0.5 = 12.
    transform().SetPosition({_originalPos.x + (wizard.x - _wizardStartPos.x) * XScroll,
                             _originalPos.y + (wizard.y - _wizardStartPos.y) * YScroll, 0});
}

void TileLayerMount::VisitFields(qm::FieldVisitor& v) {
    v.Field("Layer", Layer);
}

void TileLayerMount::Awake() {
    const std::string who = "ParallaxLayer \"" + gameObject()->name() + "\"";
    if (Layer.empty()) {
        qm::Log::Error(who + " names no tile layer (set its property \"Layer\")");
        return;
    }
    // The scene loader makes one root object per tile layer, named after the layer.
    qm::GameObject* layer = nullptr;
    // The name alone is not enough: the match must also be a root and carry a tile renderer, which
    // rules out this object and others that share the name.
    for (const auto& go : world().objects())
        if (go.get() != gameObject() && !go->transform().parent() && go->name() == Layer &&
            go->GetComponent<qm::TileLayerRenderer>()) {
            layer = go.get();
            break;
        }
    if (!layer) {
        qm::Log::Error(who + ": the scene has no tile layer named \"" + Layer + "\"");
        return;
    }
    if (layer->GetComponent<qm::TilemapCollider2D>()) {
        qm::Log::Error(who + ": the tile layer \"" + Layer +
                       "\" collides; only layers that are drawn may drift");
        return;
    }
    layer->transform().SetParent(&transform(), /*keepWorld=*/true);
    _mounted = layer;
}
