// Scenery templates: background layers that drift behind the play layer, and the
// covers over hidden rooms.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/prefabs/Prefabs.h"
#include "game/scenery/OcclussionSprite.h"
#include "game/scenery/TileMapParalax.h"

namespace {

// Stretches a cover's picture over its trigger box, the rectangle drawn in the scene.
class CoverFitsBox : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(CoverFitsBox)
    void Awake() override {
        auto* box = gameObject()->GetComponent<qm::BoxCollider2D>();
        auto* sprite = gameObject()->GetComponentInChildren<qm::SpriteRenderer>(true);
        if (!box || !sprite || !sprite->sprite()) return;
        qm::Vec2 picture = sprite->sprite()->size();
        qm::Transform& t = sprite->transform();
        t.SetLocalPosition({box->offset().x, box->offset().y, 0});
        t.SetLocalScale({box->size().x / picture.x, box->size().y / picture.y, 1});
    }
};

} // namespace

void RegisterScenePrefabs() {
    // A background tile layer that drifts with the wizard. Its properties: "Layer", the
    // tile layer's name in the scene file; "XScroll" and "YScroll", how far it moves per
    // unit the wizard moves (0 fixed in the world, 1 fixed on screen). Where the object
    // itself stands does not matter: the layer keeps the place it was drawn at.
    qm::Prefab::Register("ParallaxLayer", [](qm::GameObject& go) {
        go.AddComponent<TileLayerMount>();
        go.AddComponent<TileMapParalax>();
    });

    // A cover over a secret room: a rectangle in the scene (its size is the trigger box,
    // or the property "size" as "w,h" in units), painted in the world's backdrop colour
    // over everything of the room, clear while the wizard is inside.
    qm::Prefab::Register("SecretCover", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Trigger"));
        auto* box = go.AddComponent<qm::BoxCollider2D>();
        box->SetTrigger(true);
        qm::GameObject* picture = go.world().CreateObject("Cover", &go.transform());
        auto* sprite = picture->AddComponent<qm::SpriteRenderer>();
        sprite->sortingLayer = "Foreground";
        if (const qm::Sprite* s = qm::Resources::LoadSpriteSheet("Tiles/secret_cover").Find("cover"))
            sprite->SetSprite(*s);
        go.AddComponent<CoverFitsBox>();
        go.AddComponent<OcclussionSprite>();
    });
}
