/*
 * Holds the process-wide physics settings, namely layer names and the layer collision matrix, and
 * forwards static queries to the physics of the current world. Names and matrix are independent
 * tables sharing the same layer indices, and both return to their defaults through the reset
 * registered here for each new run. Setters reject bad input with a logged error and leave the
 * tables as they were. Queries look up the world on each call and give an empty result when there
 * is none.
 */
#include "engine/physics/Physics2D.h"

#include <array>

#include "PhysicsSim.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace qm {

namespace physics_detail {
// Bit b of row a says whether layers a and b collide. The functions here write both directions, so
// the matrix stays symmetric.
uint32_t g_layerMatrix[Layers::kCount] = {
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
};
// Goes up when the matrix changes, so a reader can compare it with a remembered value instead of
// comparing all the rows.
uint32_t g_layerMatrixVersion = 0;
} // namespace physics_detail

namespace {
// Built on the first call, so it is ready even for code that runs during static initialisation.
std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

// A new run starts with layer 0 named "Default" only, every layer colliding with every other, and
// queries that hit triggers and colliders they start in.
[[maybe_unused]] const bool kResetsWithRun =
    RegisterRunStateReset("physics layers, collisions and query flags", [] {
        // Going through the reset functions rather than writing the tables directly also moves the
        // matrix version on.
        Layers::Reset();
        Physics2D::ResetLayerCollisions();
        Physics2D::queriesHitTriggers = true;
        Physics2D::queriesStartInColliders = true;
    });

// Guards both the array indexing and the shifts by layer number, which are undefined from 32 up.
bool ValidLayer(int i) {
    return i >= 0 && i < Layers::kCount;
}

// Null when no world is current; the queries below test for that.
PhysicsWorld* CurrentPhysics() {
    World* w = World::CurrentOrNull();
    return w ? PhysicsWorld::Of(*w) : nullptr;
}
} // namespace

// ---------------------------------------------------------------- layers

bool Layers::Define(int index, std::string name) {
    if (!ValidLayer(index)) {
        Log::Error("Physics layer " + std::to_string(index) + " does not exist (layers are 0 to 31)");
        return false;
    }
    if (name.empty()) {
        Log::Error("Physics layer " + std::to_string(index) + " needs a name");
        return false;
    }
    // Names stay unique so that a lookup has one answer. Giving a layer the name it already has
    // succeeds, and a new name replaces the old one, which then finds nothing.
    int other = NameToLayer(name);
    if (other >= 0 && other != index) {
        Log::Error("Physics layer name \"" + name + "\" is already layer " + std::to_string(other));
        return false;
    }
    Names()[static_cast<size_t>(index)] = std::move(name);
    return true;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so without this test an empty name would match the
    // first of them, layer 1 after a reset.
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

// The reference points into the name table, so its text changes when the layer is renamed or
// reset. A bad index gives a shared empty string.
const std::string& Layers::Name(int index) {
    static const std::string none;
    return ValidLayer(index) ? Names()[static_cast<size_t>(index)] : none;
}

// An unknown name is logged and left out while the others still count. If none is known the mask
// is 0.
uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (std::string_view n : names) {
        int i = NameToLayer(n);
        if (i < 0)
            Log::Error("No physics layer is named \"" + std::string(n) + "\"");
        else
            m |= Bit(i);
    }
    return m;
}

uint32_t Layers::Mask(const std::vector<std::string>& names) {
    uint32_t m = 0;
    // Each name goes through the overload above as a list of one, so unknown names are logged in
    // the same way.
    for (const std::string& n : names)
        m |= Mask({std::string_view(n)});
    return m;
}

void Layers::Reset() {
    auto& n = Names();
    for (auto& s : n)
        s.clear();
    n[0] = "Default";
}

// ---------------------------------------------------------------- collision matrix

void Physics2D::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("Layer collision " + std::to_string(a) + " / " + std::to_string(b) +
                   ": layers are 0 to 31");
        return;
    }
    using physics_detail::g_layerMatrix;
    // Remembered so that a call that changes nothing leaves the version alone.
    uint32_t before = g_layerMatrix[a];
    if (collide) {
        g_layerMatrix[a] |= 1u << b;
        g_layerMatrix[b] |= 1u << a;
    } else {
        // Turning off 3 and 5 clears bit 5 of row 3 and bit 3 of row 5. With a equal to b both
        // lines clear the same bit.
        g_layerMatrix[a] &= ~(1u << b);
        g_layerMatrix[b] &= ~(1u << a);
    }
    // Testing row a is enough, because symmetry means row b changes exactly when row a does.
    if (g_layerMatrix[a] != before) ++physics_detail::g_layerMatrixVersion;
}

// A layer out of range collides with nothing, here and in the mask below, and no error is logged.
bool Physics2D::GetLayerCollision(int a, int b) {
    return ValidLayer(a) && ValidLayer(b) && physics_detail::LayersCollide(a, b);
}

uint32_t Physics2D::LayerCollisionMask(int layer) {
    return ValidLayer(layer) ? physics_detail::g_layerMatrix[layer] : 0;
}

void Physics2D::ResetLayerCollisions() {
    for (uint32_t& row : physics_detail::g_layerMatrix)
        row = 0xffffffffu;
    // Counts as a change even if every pair already collided.
    ++physics_detail::g_layerMatrixVersion;
}

// ---------------------------------------------------------------- queries on the running world

Collider2D* Physics2D::OverlapCircle(Vec2 centre, float radius, uint32_t mask) {
    PhysicsWorld* p = CurrentPhysics();
    return p ? p->OverlapCircle(centre, radius, mask) : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 centre, float radius, uint32_t mask) {
    PhysicsWorld* p = CurrentPhysics();
    return p ? p->OverlapCircleAll(centre, radius, mask) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t mask) {
    PhysicsWorld* p = CurrentPhysics();
    return p ? p->OverlapPoint(point, mask) : nullptr;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    PhysicsWorld* p = CurrentPhysics();
    // Without a world the caller gets a default-constructed hit rather than an error.
    return p ? p->Raycast(origin, direction, distance, mask) : RaycastHit2D{};
}

RaycastHit2D Physics2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t mask) {
    PhysicsWorld* p = CurrentPhysics();
    return p ? p->CircleCast(origin, radius, direction, distance, mask) : RaycastHit2D{};
}

} // namespace qm
