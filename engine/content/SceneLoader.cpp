/*
 * Turns a Tiled map file into objects of a World. The file is first parsed into a TiledMap; a
 * SceneBuilder then works through it in fixed passes: tile layers, objects built asleep, their
 * properties, waking, and last the background colour. The passes share a list of built objects and
 * a table from id to object, so a property can link to an object that stands later in the file.
 * Problems with parts of the map are collected as text in the report while the rest loads; they
 * are logged together at the end, and a single one makes the load return false.
 */
#include "engine/content/SceneLoader.h"

#include <algorithm>
#include <unordered_map>

#include "TileLayers.h"
#include "engine/core/Log.h"
#include "engine/core/ResourcePath.h"

namespace qm {
namespace {

using content_detail::TileLayerSettings;

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// "a bool", "an int"…
const char* AType(PropertyValue::Type t) {
    switch (t) {
    case PropertyValue::Type::Bool:
        return "a bool";
    case PropertyValue::Type::Int:
        return "an int";
    case PropertyValue::Type::Float:
        return "a float";
    case PropertyValue::Type::String:
        return "a string";
    case PropertyValue::Type::Color:
        return "a color";
    case PropertyValue::Type::Object:
        return "an object";
    }
    // Reached only for a type not listed above, so that the error line still gets some text.
    return "?";
}

// Sets a Vec2 field "size" wherever a behaviour of the object has one.
class SizeSetter final : public FieldVisitor {
  public:
    explicit SizeSetter(Vec2 size) : size_(size) {}
    void Field(const char* name, Vec2& v) override {
        // Compared through string_view, because == on two char pointers would compare addresses
        // and not the text.
        if (std::string_view(name) == "size") v = size_;
    }
    // The other kinds are left alone: a float or a Vec3 that is also called "size" keeps its
    // value.
    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vec3&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, Ref<GameObject>&) override {}
    void Field(const char*, Prefab&) override {}
    void EnumField(const char*, int&, std::span<const std::string_view>) override {}

  private:
    Vec2 size_;
};

// Reads the tile-layer properties of a layer into settings. Unknown names and wrong
// types are errors naming the layer.
void ReadLayerSettings(const std::string& where, const std::vector<const Property*>& props,
                       TileLayerSettings& s, std::vector<std::string>* errors) {
    // A wrong type leaves the setting as it was, so the default or a group's value stays in force.
    // With errors null the good values are still applied and the complaints are dropped.
    for (const Property* prop : props) {
        const Property& p = *prop;
        std::string problem;
        if (p.name == "sortingLayer") {
            if (p.value.type == PropertyValue::Type::String)
                s.sortingLayer = p.value.text;
            else
                problem = std::string("is ") + AType(p.value.type) + ", but should be a string";
        } else if (p.name == "sortingOrder") {
            if (p.value.type == PropertyValue::Type::Int)
                s.sortingOrder = static_cast<int>(p.value.number);
            else
                problem = std::string("is ") + AType(p.value.type) + ", but should be an int";
        } else if (p.name == "collider") {
            if (p.value.type == PropertyValue::Type::Bool)
                s.collider = p.value.boolean;
            else
                problem = std::string("is ") + AType(p.value.type) + ", but should be a bool";
        } else {
            problem = "tile layers take only \"sortingLayer\", \"sortingOrder\" and \"collider\"";
        }
        if (!problem.empty() && errors)
            errors->push_back(where + ": property " + Quote(p.name) + ": " + problem);
    }
}

// Lists the layer's own properties as pointers, the form that InheritedProperties returns too, so
// that ReadLayerSettings can take either. The pointers hold only while the layer's property vector
// stays unchanged.
std::vector<const Property*> Own(const TiledLayer& layer) {
    std::vector<const Property*> out;
    for (const Property& p : layer.properties)
        out.push_back(&p);
    return out;
}

// Ties a built object to its map entry, in build order, for the property and wake passes. It owns
// neither; source points into the map.
struct Built {
    const TiledObject* source = nullptr;
    GameObject* go = nullptr;
};

// Builds one map, once. It keeps references to the world, the map and the report, so all three
// must outlive it. A null parent means a whole scene.
class SceneBuilder {
  public:
    SceneBuilder(World& world, const TiledMap& map, SceneLoadReport& report, GameObject* parent = nullptr)
        : world_(world), map_(map), report_(report), parent_(parent) {}

    // The order is the point here: links need their targets to exist, and Wake needs the fields
    // set. Waking inside BuildObjects would start an object with its template's defaults and unset
    // links.
    void Run() {
        BuildTileLayers();
        BuildObjects();
        ApplyObjectProperties();
        for (const Built& b : built_)
            world_.Wake(b.go);
        // A piece of a scene keeps the scene's own background.
        if (map_.hasBackgroundColor && !parent_)
            content_detail::ApplyBackgroundColor(world_, map_.backgroundColor);
    }

  private:
    void Error(std::string text) { report_.errors.push_back(std::move(text)); }

    std::string LayerWhere(const TiledLayer& l) const { return map_.path + ": layer " + Quote(l.path); }

    void BuildTileLayers() {
        int order = 0;
        for (const TiledLayer& layer : map_.layers) {
            if (layer.type == TiledLayer::Type::Group) {
                // Checked once here; the tile layers inside take them over.
                TileLayerSettings unused;
                ReadLayerSettings(LayerWhere(layer), Own(layer), unused, &report_.errors);
                continue;
            }
            if (layer.type == TiledLayer::Type::Objects) {
                if (!layer.properties.empty())
                    Error(LayerWhere(layer) + ": property " + Quote(layer.properties.front().name) +
                          ": object layers take no properties; set them on the objects");
                continue;
            }
            if (layer.type != TiledLayer::Type::Tiles) continue;
            TileLayerSettings s;
            // Counted before the checks for hidden and unreadable layers, so hiding a layer does
            // not shift the order of those after it. For tiles, objects, tiles the two tile layers
            // get 0 and 1.
            s.sortingOrder = order++;
            // Defaults go in first, then the groups' values from the outermost inwards, then the
            // layer's own, so the nearest one wins: a group's sortingOrder 5 and the layer's 7
            // give 7. A "Ground" layer stops colliding when "collider" is false on it or on a
            // group around it.
            s.collider = layer.name == "Ground";
            // No error list here: each group was checked when the loop met it, and each layer
            // inside would repeat its errors.
            ReadLayerSettings(LayerWhere(layer), map_.InheritedProperties(layer), s, nullptr);
            ReadLayerSettings(LayerWhere(layer), Own(layer), s, &report_.errors);
            // A hidden layer that collides still collides (an invisible collision layer).
            if (!layer.visible && !s.collider) continue;
            if (layer.gids.empty()) continue; // its data was unreadable (reported)
            std::vector<std::string> errors;
            GameObject* go = content_detail::BuildTileLayer(world_, map_, layer, s, errors,
                                                            parent_ ? &parent_->transform() : nullptr);
            // These messages already begin with the map path and the layer, so nothing is put in
            // front.
            for (std::string& e : errors)
                Error(std::move(e));
            if (go) report_.tileLayers.push_back(go);
        }
    }

    void BuildObjects() {
        // Lets an object without a class go through the same Build call, with a builder that adds
        // nothing.
        static const PrefabBuilder kEmpty = [](GameObject&) {};
        for (const TiledLayer& layer : map_.layers) {
            for (const TiledObject& o : layer.objects) {
                const PrefabBuilder* build = &kEmpty;
                if (!o.cls.empty()) {
                    build = Prefab::Find(o.cls);
                    if (!build) {
                        Error(DescribeTiledObject(map_.path, o) + ": no template named " + Quote(o.cls));
                        continue;
                    }
                }
                // The first object of an id wins, since links and the report go by id. Objects
                // that lack an id read as 0, so two of them clash as well.
                if (byId_.count(o.id)) {
                    Error(DescribeTiledObject(map_.path, o) + ": another object has the same id");
                    continue;
                }
                std::string name = !o.name.empty()  ? o.name
                                   : !o.cls.empty() ? o.cls
                                                    : "Object " + std::to_string(o.id);
                Vec3 at = Vec3(o.position);
                // Only the parent's position is added, not its rotation or scale: a parent at (10,
                // 5) and an object at (2, -1) give (12, 4).
                if (parent_) at = parent_->transform().position() + at;
                GameObject* go = world_.Build(name, *build, at, o.worldRotation,
                                              parent_ ? &parent_->transform() : nullptr, nullptr, nullptr,
                                              /*wake=*/false);
                if (o.shape == TiledObject::Shape::Rectangle || o.shape == TiledObject::Shape::Ellipse) {
                    // Done before ApplyObjectProperties, so a "size" property is written later and
                    // replaces this value.
                    SizeSetter size(o.size);
                    for (auto& c : go->components())
                        c->VisitFields(size);
                }
                if (o.shape == TiledObject::Shape::Tile && o.flipHorizontal) {
                    // Negated rather than set to -1, which keeps the template's own scale: 2
                    // becomes -2, and -1 turns back to 1.
                    Vec3 s = go->transform().localScale();
                    go->transform().SetLocalScale({-s.x, s.y, s.z});
                }
                if (!layer.visible || !o.visible) go->SetActive(false);
                // The map serves links, built_ keeps the file order for the later passes, and the
                // report hands the object to the caller.
                byId_[o.id] = go;
                built_.push_back({&o, go});
                report_.objects[o.id] = go;
            }
        }
    }

    // Applies the object's own settings ("tag", "layer", "active"); returns the rest.
    std::vector<Property> ApplyBuiltIns(const Built& b) {
        const std::string where = DescribeTiledObject(map_.path, *b.source);
        std::vector<Property> rest;
        for (const Property& p : b.source->properties) {
            auto wrong = [&](const char* wanted) {
                Error(where + ": property " + Quote(p.name) + ": is " + AType(p.value.type) +
                      ", but should be " + wanted);
            };
            if (p.name == "tag") {
                if (p.value.type == PropertyValue::Type::String)
                    b.go->SetTag(p.value.text);
                else
                    wrong("a string");
            } else if (p.name == "layer") {
                if (p.value.type == PropertyValue::Type::String) {
                    // An unknown name gives a negative index; it is reported and the object keeps
                    // the layer it had.
                    int l = content_detail::PhysicsLayer(p.value.text);
                    if (l < 0)
                        Error(where + ": property \"layer\": there is no physics layer named " +
                              Quote(p.value.text));
                    else
                        b.go->SetLayer(l);
                } else if (p.value.type == PropertyValue::Type::Int && p.value.number >= 0 &&
                           p.value.number < 32) {
                    b.go->SetLayer(static_cast<int>(p.value.number));
                } else {
                    wrong("a physics layer name");
                }
            } else if (p.name == "active") {
                if (p.value.type == PropertyValue::Type::Bool)
                    b.go->SetActive(p.value.boolean);
                else
                    wrong("a bool");
            } else if (p.value.type == PropertyValue::Type::Object && p.value.objectId != 0 &&
                       !byId_.count(p.value.objectId) && InMap(p.value.objectId)) {
                // The target is in the map but was not built (its own error says why).
                const TiledObject* t = InMap(p.value.objectId);
                Error(where + ": property " + Quote(p.name) + ": names object " + std::to_string(t->id) +
                      " " + Quote(t->name) + " (" + t->cls + "), which could not be built");
            } else {
                // Links to 0, to built objects and to ids that the map does not have also go on to
                // ApplyProperties, which is given the resolver.
                rest.push_back(p);
            }
        }
        return rest;
    }

    void ApplyObjectProperties() {
        // Captures this and reads byId_, which is complete by now, so forward links resolve as
        // well as backward ones. An id that was not built gives null.
        ObjectResolver resolve = [this](int id) -> GameObject* {
            auto it = byId_.find(id);
            return it == byId_.end() ? nullptr : it->second;
        };
        for (const Built& b : built_) {
            std::vector<Property> props = ApplyBuiltIns(b);
            if (props.empty()) continue;
            std::vector<std::string> errors;
            ApplyProperties(*b.go, props, resolve, &errors);
            for (const std::string& e : errors)
                Error(DescribeTiledObject(map_.path, *b.source) + ": " + e);
        }
    }

    World& world_;
    const TiledMap& map_;
    SceneLoadReport& report_;
    GameObject* parent_;
    std::vector<Built> built_;
    // Holds built objects only. An id found in inMap_ but not here belongs to an object whose
    // build failed.
    std::unordered_map<int, GameObject*> byId_;
    std::unordered_map<int, const TiledObject*> inMap_; // every object of the map by id, the first of an id

    // The map's object of that id, or null; found in constant time however many links a map has.
    const TiledObject* InMap(int id) {
        // Filled on first use, so a map without broken links never pays for it.
        if (inMap_.empty())
            for (const TiledObject* o : map_.Objects())
                inMap_.emplace(o->id, o);
        auto it = inMap_.find(id);
        return it == inMap_.end() ? nullptr : it->second;
    }
};

} // namespace

namespace {
bool LoadTiled(World& world, const std::string& mapPath, SceneLoadReport* report,
               const std::vector<std::string>& roots, GameObject* parent) {
    SceneLoadReport local;
    SceneLoadReport& r = report ? *report : local;
    // Clears what an earlier load left, since the errors in the report decide the return value.
    r = SceneLoadReport();
    TiledMap map;
    bool readable = ReadTiledMap(mapPath, map, r.errors, roots);
    if (readable) {
        r.hasBackgroundColor = map.hasBackgroundColor;
        r.backgroundColor = map.backgroundColor;
        r.mapProperties = map.properties;
        SceneBuilder(world, map, r, parent).Run();
    }
    // Reading and building only collect their errors; they are logged here, once, also when the
    // map could not be read.
    for (const std::string& e : r.errors)
        Log::Error(e);
    return readable && r.errors.empty();
}
} // namespace

bool LoadTiledScene(World& world, const std::string& mapPath, SceneLoadReport* report,
                    const std::vector<std::string>& roots) {
    return LoadTiled(world, mapPath, report, roots, nullptr);
}

bool LoadTiledPiece(World& world, GameObject& parent, const std::string& mapPath, SceneLoadReport* report,
                    const std::vector<std::string>& roots) {
    return LoadTiled(world, mapPath, report, roots, &parent);
}

World::SceneLoader
MakeTiledSceneLoader(std::string scenesDir,
                     std::function<void(const std::string&, const SceneLoadReport&)> onLoaded) {
    return
        [dir = std::move(scenesDir), onLoaded = std::move(onLoaded)](World& world, const std::string& scene) {
            SceneLoadReport report;
            std::string why;
            // The name is checked before it becomes part of a path. LoadTiled is not reached on a
            // refusal, so the error is logged here, and onLoaded is told as for a load that ran.
            if (!resource_path::IsSafe(scene, &why)) {
                report.errors.push_back("Scene " + resource_path::Quote(scene) + " refused: " + why);
                Log::Error(report.errors.back());
                if (onLoaded) onLoaded(scene, report);
                return false;
            }
            // "content/scenes" and "W01L01" give "content/scenes/W01L01.tmj". With an empty dir
            // the path is "W01L01.tmj" and the root is ".".
            std::string path = dir.empty() ? scene + ".tmj" : dir + "/" + scene + ".tmj";
            bool ok = LoadTiledScene(world, path, &report, {dir.empty() ? std::string(".") : dir});
            if (onLoaded) onLoaded(scene, report);
            return ok;
        };
}

} // namespace qm
