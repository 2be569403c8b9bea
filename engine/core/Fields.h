#pragma once
// Public fields of behaviours, named so that scene files and templates can set
// them: a behaviour lists its fields in VisitFields, and a FieldVisitor (the
// scene loader, a template's overrides, a debug dump) reads or writes them.
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qm {

class GameObject;
class Prefab;

class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;
    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, Vec2& v) = 0;
    virtual void Field(const char* name, Vec3& v) = 0;
    virtual void Field(const char* name, Color& v) = 0;
    virtual void Field(const char* name, Ref<GameObject>& v) = 0;
    virtual void Field(const char* name, Prefab& v) = 0;
    // An enumeration, read and written as its value's name (or its number).
    virtual void EnumField(const char* name, int& v, std::span<const std::string_view> names) = 0;

    template <class E>
    requires std::is_enum_v<E>
    void Field(const char* name, E& v, std::span<const std::string_view> names) {
        int i = static_cast<int>(v);
        EnumField(name, i, names);
        v = static_cast<E>(i);
    }
};

} // namespace qm
