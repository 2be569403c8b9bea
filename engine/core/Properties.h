#pragma once
// Values set on objects from outside the code: custom properties of a scene
// file's objects, and the overrides of a template. They are applied to the
// behaviours' named fields.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace qm {

class GameObject;

struct PropertyValue {
    enum class Type { Bool, Int, Float, String, Color, Object };
    Type type = Type::String;
    bool boolean = false;
    double number = 0;
    std::string text;
    Color color{};
    int objectId = 0; // for Object: the id of another object of the same scene file (0 = none)

    static PropertyValue Bool(bool b) {
        PropertyValue v;
        v.type = Type::Bool;
        v.boolean = b;
        return v;
    }
    static PropertyValue Int(long long i) {
        PropertyValue v;
        v.type = Type::Int;
        v.number = static_cast<double>(i);
        return v;
    }
    static PropertyValue Float(double f) {
        PropertyValue v;
        v.type = Type::Float;
        v.number = f;
        return v;
    }
    static PropertyValue String(std::string s) {
        PropertyValue v;
        v.type = Type::String;
        v.text = std::move(s);
        return v;
    }
    static PropertyValue MakeColor(Color c) {
        PropertyValue v;
        v.type = Type::Color;
        v.color = c;
        return v;
    }
    static PropertyValue ObjectRef(int id) {
        PropertyValue v;
        v.type = Type::Object;
        v.objectId = id;
        return v;
    }
    bool operator==(const PropertyValue&) const = default;
};

struct Property {
    std::string name;
    PropertyValue value;
    bool operator==(const Property&) const = default;
};

// Resolves an object property's id to the object it names (null if none).
using ObjectResolver = std::function<GameObject*(int id)>;

// Sets every property on the field of that name of the object's behaviours
// (all behaviours with such a field get it). Returns false and describes each
// problem in `errors` (one line per property: no such field, wrong type, bad
// enumeration name, unresolved object); the properties that fit are applied.
bool ApplyProperties(GameObject& go, const std::vector<Property>& props, const ObjectResolver& resolve,
                     std::vector<std::string>* errors);

} // namespace qm
