/*
 * Writes loosely typed values into the named fields of an object's behaviours and words an error
 * for those that don't fit. For each property, ApplyProperties makes a fresh Applier and passes it
 * to the behaviours' VisitFields in turn. The overload for the field's C++ type ignores other
 * names, then converts the value or records an error. A field is written only once its value is
 * accepted, so a refused one keeps what it had.
 */
#include "engine/core/Properties.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace qm {
namespace {

const char* TypeWord(PropertyValue::Type t) {
    switch (t) {
    case PropertyValue::Type::Bool:
        return "bool";
    case PropertyValue::Type::Int:
        return "int";
    case PropertyValue::Type::Float:
        return "float";
    case PropertyValue::Type::String:
        return "string";
    case PropertyValue::Type::Color:
        return "color";
    case PropertyValue::Type::Object:
        return "object";
    }
    return "?";
}

// Looks at the first letter only: "int" gives "an int", "bool" gives "a bool".
std::string WithArticle(const std::string& word) {
    bool vowel = !word.empty() && std::string("aeiou").find(word[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + word;
}

// Reads "x,y" or "x,y,z" (spaces allowed).
bool ParseFloats(const std::string& text, float* out, int count) {
    std::istringstream in(text);
    for (int i = 0; i < count; ++i) {
        if (!(in >> out[i])) return i == 2 && count == 3 ? (out[2] = 0, true) : false;
        in >> std::ws;
        // The comma is optional, so "1 2" reads like "1,2".
        if (i + 1 < count && in.peek() == ',') in.get();
    }
    in >> std::ws;
    // Text left over is a failure: with count 2, "1,2,3" stops at the second comma and is refused.
    return in.eof();
}

// Writes one property into whichever field bears its name.
class Applier final : public FieldVisitor {
  public:
    // Both arguments are kept by reference, so they must outlive the Applier.
    Applier(const Property& p, const ObjectResolver& resolve) : p_(p), resolve_(resolve) {}
    // Set on a name match even if the value is then refused, which lets ApplyProperties tell a
    // missing field from a wrong type.
    bool matched = false;
    std::string error;

    void Field(const char* name, bool& v) override {
        if (!Match(name)) return;
        if (val().type == PropertyValue::Type::Bool)
            v = val().boolean;
        else if (val().type == PropertyValue::Type::Int)
            v = val().number != 0;
        else
            Mismatch("bool");
    }
    void Field(const char* name, int& v) override {
        if (!Match(name)) return;
        // A Float is taken if it is whole: 3.0 gives 3, 3.5 is a mismatch. The size limit comes
        // before the cast because converting a double outside int's range is undefined.
        if (IsNumber() && std::floor(val().number) == val().number && std::fabs(val().number) < 2147483648.0)
            v = static_cast<int>(val().number);
        else
            Mismatch("int");
    }
    void Field(const char* name, float& v) override {
        if (!Match(name)) return;
        if (IsNumber())
            v = static_cast<float>(val().number);
        else
            Mismatch("float");
    }
    void Field(const char* name, std::string& v) override {
        if (!Match(name)) return;
        if (val().type == PropertyValue::Type::String)
            v = val().text;
        else
            Mismatch("string");
    }
    void Field(const char* name, Vec2& v) override {
        if (!Match(name)) return;
        float f[2];
        if (val().type == PropertyValue::Type::String && ParseFloats(val().text, f, 2))
            v = {f[0], f[1]};
        else
            Mismatch("vector \"x,y\"");
    }
    void Field(const char* name, Vec3& v) override {
        if (!Match(name)) return;
        float f[3] = {0, 0, 0};
        if (val().type == PropertyValue::Type::String && ParseFloats(val().text, f, 3))
            v = {f[0], f[1], f[2]};
        else
            Mismatch("vector \"x,y,z\"");
    }
    void Field(const char* name, Color& v) override {
        if (!Match(name)) return;
        // A string works too: Parse writes v itself on success, hence the empty branch below, and
        // reads eight digits as "#rrggbbaa".
        if (val().type == PropertyValue::Type::Color)
            v = val().color;
        else if (val().type == PropertyValue::Type::String && Color::Parse(val().text.c_str(), v)) {
        } else
            Mismatch("color");
    }
    void Field(const char* name, Ref<GameObject>& v) override {
        if (!Match(name)) return;
        if (val().type != PropertyValue::Type::Object) return Mismatch("object");
        // Id 0 clears the reference without asking the resolver.
        if (val().objectId == 0) {
            v = nullptr;
            return;
        }
        // An empty resolver counts as finding nothing, so a nonzero id then ends in the error and
        // v keeps its old target.
        GameObject* go = resolve_ ? resolve_(val().objectId) : nullptr;
        if (!go)
            error = "names object id " + std::to_string(val().objectId) + ", which does not exist";
        else
            v = go;
    }
    void Field(const char* name, Prefab& v) override {
        if (!Match(name)) return;
        if (val().type != PropertyValue::Type::String) return Mismatch("template name");
        if (val().text.empty()) {
            v = Prefab();
            return;
        }
        // The template must be registered before properties are applied. The new Prefab carries
        // just the name, so overrides held by v are dropped.
        if (!Prefab::Find(val().text))
            error = "names template \"" + val().text + "\", which does not exist";
        else
            v = Prefab(val().text);
    }
    void EnumField(const char* name, int& v, std::span<const std::string_view> names) override {
        if (!Match(name)) return;
        if (val().type == PropertyValue::Type::String) {
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == val().text) {
                    // The field gets the name's position in the list: with names "Idle" and "Run",
                    // "Run" stores 1.
                    v = static_cast<int>(i);
                    return;
                }
            error = "\"" + val().text + "\" is not a value of this field";
        } else if (val().type == PropertyValue::Type::Int && val().number >= 0 &&
                   val().number < static_cast<double>(names.size())) {
            v = static_cast<int>(val().number);
        } else {
            Mismatch("enumeration name");
        }
    }

  private:
    const PropertyValue& val() const { return p_.value; }
    bool IsNumber() const {
        return val().type == PropertyValue::Type::Int || val().type == PropertyValue::Type::Float;
    }
    bool Match(const char* name) {
        if (p_.name != name) return false;
        matched = true;
        return true;
    }
    void Mismatch(const char* wanted) {
        error = "is " + WithArticle(TypeWord(val().type)) + ", but the field wants " + WithArticle(wanted);
    }
    const Property& p_;
    const ObjectResolver& resolve_;
};

} // namespace

bool ApplyProperties(GameObject& go, const std::vector<Property>& props, const ObjectResolver& resolve,
                     std::vector<std::string>* errors) {
    bool ok = true;
    for (const Property& p : props) {
        Applier a(p, resolve);
        // The walk goes on after a match, since several behaviours may share a field name. An
        // error ends it, and behaviours set before that keep the new value.
        for (auto& c : go.components()) {
            c->VisitFields(a);
            if (!a.error.empty()) break;
        }
        std::string problem;
        if (!a.matched)
            problem = "no behaviour of this object has a field of that name";
        else if (!a.error.empty())
            problem = a.error;
        if (!problem.empty()) {
            ok = false;
            if (errors) errors->push_back("property \"" + p.name + "\": " + problem);
        }
    }
    return ok;
}

} // namespace qm
