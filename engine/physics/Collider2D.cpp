/*
 * Turns collider components into Box2D fixtures and keeps the two in step. Enabling a collider
 * hands it to the simulation; Attach() then finds the body to use, either that of the nearest
 * rigidbody up the hierarchy or a static one of its own, and BuildFixtures() asks the subclass for
 * its shapes through MakeShapes() and places them in that body's frame. Setters store a value and
 * then rebuild the fixtures, or only refresh the material where the shape is unaffected. Bounds
 * and point tests read the built fixtures, not the settings.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Geometry.h"
#include "PhysicsSim.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace qm {

using physics_detail::FromB2;
using physics_detail::kRoleContacts;
using physics_detail::kRoleQueries;
using physics_detail::Linear;
using physics_detail::ToB2;

namespace {
std::string FormatVec(Vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g, %g)", static_cast<double>(v.x), static_cast<double>(v.y));
    return buf;
}

// A point inside (or on the edge of) a shape, in world space.
bool PointInShape(const b2Shape* s, const b2Transform& xf, b2Vec2 p) {
    // Brings the point into the shape's own frame, so that the tests below can use its stored
    // centre, vertices and normals directly.
    b2Vec2 local = b2MulT(xf, p);
    const float tol = physics_detail::kTouchTolerance;
    switch (s->GetType()) {
    case b2Shape::e_circle: {
        auto* c = static_cast<const b2CircleShape*>(s);
        float r = c->m_radius + tol;
        return (local - c->m_p).LengthSquared() <= r * r;
    }
    case b2Shape::e_polygon: {
        auto* poly = static_cast<const b2PolygonShape*>(s);
        // A convex polygon holds the point if it lies behind every edge. The normals point
        // outward, so a distance above the tolerance along any one of them settles that it is
        // outside.
        for (int i = 0; i < poly->m_count; ++i)
            if (b2Dot(poly->m_normals[i], local - poly->m_vertices[i]) > tol) return false;
        return true;
    }
    default:
        // Other shapes have no interior here, so a chain made from a Loop holds no point, even one
        // it encloses.
        return false;
    }
}
} // namespace

namespace physics_detail {
bool PointInFixture(const b2Fixture* f, Vec2 p) {
    return PointInShape(f->GetShape(), f->GetBody()->GetTransform(), ToB2(p));
}
} // namespace physics_detail

Collider2D::~Collider2D() {
    // Fixtures carry a raw pointer to their collider as user data, so they must leave the
    // simulation before this object's memory goes.
    if (sim_ && id_) sim_->RemoveCollider(this);
}

std::string Collider2D::Describe() const {
    return std::string(TypeName()) + " on \"" + (gameObject() ? gameObject()->name() : std::string()) + "\"";
}

// ---------------------------------------------------------------- life

void Collider2D::OnEnable() {
    PhysicsWorld::Ensure(world()).sim().AddCollider(this);
}

void Collider2D::OnDisable() {
    if (sim_ && id_) sim_->RemoveCollider(this);
}

// Starts at the collider's own object, so a rigidbody there wins over one on a parent. Rigidbodies
// being destroyed or released are passed over, which lets a collider that attaches again meanwhile
// find the next one up, or none.
Rigidbody2D* Collider2D::FindRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()))
                if (!rb->IsDestroyPending() && !rb->releasing_) return rb;
    return nullptr;
}

// Expects sim_ to be set and no body or fixtures to be held; Reattach() calls Detach() first for
// that reason.
void Collider2D::Attach() {
    if (Rigidbody2D* rb = FindRigidbody()) {
        body_ = rb->EnsureBody(*sim_);
        ownBody_ = false;
        attachedTo_ = rb;
        rb->Attach(this);
    } else {
        MakeOwnBody();
        attachedTo_ = nullptr;
    }
    BuildFixtures();
    // Comes after the fixtures exist: they are created with density 0, so the body's mass has to
    // be worked out separately once the new shapes are in place.
    if (attachedTo_) attachedTo_->UpdateMass();
}

// Gives a collider without a rigidbody a static body at its world pose. Rotation is in degrees on
// the transform and in radians in Box2D.
void Collider2D::MakeOwnBody() {
    Transform& t = transform();
    b2BodyDef d;
    d.type = b2_staticBody;
    d.position = ToB2(t.position().xy());
    d.angle = t.rotation() * kDegToRad;
    body_ = sim_->world.CreateBody(&d);
    ownBody_ = true;
}

// Leaves ownBody_ as it is: Detach() clears it afterwards, and Rebuild() goes straight on to
// MakeOwnBody().
void Collider2D::DestroyOwnBody() {
    // Box2D takes a body's fixtures and contacts down in one pass; one fixture at a time
    // would search the body's lists for each (a tile layer has thousands).
    fixtures_.clear();
    sim_->world.DestroyBody(body_);
    body_ = nullptr;
}

void Collider2D::Detach() {
    if (ownBody_ && body_) {
        DestroyOwnBody();
    } else {
        // The body belongs to the rigidbody and stays; only this collider's fixtures are taken off
        // it, and the mass is then worked out again without them.
        DestroyFixtures();
        if (attachedTo_) {
            attachedTo_->Detach(this);
            attachedTo_->UpdateMass();
        }
    }
    body_ = nullptr;
    ownBody_ = false;
    attachedTo_ = nullptr;
}

// Looks for the rigidbody afresh, for when the collider may belong to another body. Rebuild() is
// the smaller step that keeps the same owner.
void Collider2D::Reattach() {
    if (!registered()) return;
    Detach();
    Attach();
}

// Makes the fixtures again after a change of shape or offset. A collider that is not registered
// only keeps the new setting, which BuildFixtures() picks up when it is attached.
void Collider2D::Rebuild() {
    if (!registered() || !body_) return;
    if (ownBody_) {
        DestroyOwnBody();
        MakeOwnBody();
    } else {
        DestroyFixtures();
    }
    BuildFixtures();
    if (attachedTo_) attachedTo_->UpdateMass();
}

void Collider2D::DestroyFixtures() {
    // Newest first: the body lists its fixtures newest first, so each is found at once.
    for (auto f = fixtures_.rbegin(); f != fixtures_.rend(); ++f)
        body_->DestroyFixture(*f);
    fixtures_.clear();
}

// Stores local x, y and rotation for each level from this object up to, but not including, the
// rigidbody's object. A collider two levels below its rigidbody records 6 numbers, one on the same
// object none.
void Collider2D::RecordChain() {
    builtChain_.clear();
    if (!attachedTo_) return;
    const Transform* top = &attachedTo_->transform();
    for (const Transform* t = &transform(); t && t != top; t = t->parent()) {
        Vec3 p = t->localPosition();
        builtChain_.push_back(p.x);
        builtChain_.push_back(p.y);
        builtChain_.push_back(t->localRotation());
    }
}

// Compares exactly, since any movement between collider and rigidbody puts the fixtures in the
// wrong place. A longer chain is caught inside the loop and a shorter one by the final count.
// Without a rigidbody nothing was recorded, so the first level already counts as a change.
bool Collider2D::ChainChanged() const {
    const Transform* top = attachedTo_ ? &attachedTo_->transform() : nullptr;
    size_t i = 0;
    for (const Transform* t = &transform(); t && t != top; t = t->parent()) {
        if (i + 3 > builtChain_.size()) return true;
        Vec3 p = t->localPosition();
        if (p.x != builtChain_[i] || p.y != builtChain_[i + 1] || t->localRotation() != builtChain_[i + 2])
            return true;
        i += 3;
    }
    return i != builtChain_.size();
}

// Needs body_ to be set and the previous fixtures to be destroyed already: the clear below only
// forgets the pointers.
void Collider2D::BuildFixtures() {
    fixtures_.clear();
    Transform& t = transform();
    builtParent_ = t.parent();
    builtScale_ = t.lossyScale();
    layer_ = physics_detail::ClampLayer(gameObject()->layer());
    RecordChain();

    // Where this object's local space sits in the body's frame.
    Linear L = Linear::Of(t);
    Vec2 pos = t.position().xy();
    float rot = t.rotation();
    Linear M;
    Vec2 shift{};
    // With the rigidbody on another object, the fixtures need the offset between the two, turned
    // back by the body's rotation. For a body at (10, 0) turned 90 degrees and a collider at (10,
    // 2), the difference (0, 2) becomes a shift of (2, 0).
    if (attachedTo_ && attachedTo_->gameObject() != gameObject()) {
        Transform& bt = attachedTo_->transform();
        Linear inv = Linear::Rotation(-bt.rotation());
        shift = inv.Apply(pos - bt.position().xy());
        M = inv * L;
    } else {
        // Body and object share an origin here, so there is no shift, and taking out the rotation
        // leaves the scale. The body supplies the rotation itself.
        M = Linear::Rotation(-rot) * L;
        if (ownBody_) {
            b2Vec2 bp = body_->GetPosition();
            // A body that already has this pose is left alone, which is the case right after
            // MakeOwnBody().
            if (bp.x != pos.x || bp.y != pos.y || body_->GetAngle() != rot * kDegToRad)
                body_->SetTransform(ToB2(pos), rot * kDegToRad);
            builtPos_ = pos;
            builtRot_ = rot;
        }
    }
    // A negative determinant means the scale flips the shape over, which reverses the order of its
    // points.
    bool mirrored = M.Det() < 0;
    // A Box2D circle cannot become an ellipse, so uneven scale uses the larger axis: radius 0.5 at
    // scale (2, 3) becomes 1.5.
    float circleScale = std::max(std::hypot(L.a, L.b), std::hypot(L.c, L.d));
    auto place = [&](Vec2 p) { return ToB2(M.Apply(p) + shift); };

    std::vector<ColliderShape> shapes;
    // The subclass has logged its own reason by now. The collider keeps its body but has no
    // fixtures, and bounds() falls back to a single point.
    if (!MakeShapes(shapes)) return;
    int dropped = 0;
    for (const ColliderShape& s : shapes) {
        b2FixtureDef fd;
        fd.friction = friction_;
        fd.restitution = bounciness_;
        fd.density = 0; // the body shares its mass out (Rigidbody2D::UpdateMass)
        fd.isSensor = isTrigger_;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
        // The category bits hold what the shape is for, contacts, queries or both, and not the
        // object's layer. OverlapPoint() reads the query bit back from here.
        fd.filter.categoryBits =
            static_cast<uint16>((s.contacts ? kRoleContacts : 0) | (s.queries ? kRoleQueries : 0));
        fd.filter.maskBits = 0xffff;
        switch (s.kind) {
        case ColliderShape::Kind::Polygon: {
            // Also protects the fixed arrays below, which have room for exactly this many points.
            if (s.points.size() > static_cast<size_t>(b2_maxPolygonVertices)) {
                ++dropped;
                break;
            }
            b2Vec2 in[b2_maxPolygonVertices], hull[b2_maxPolygonVertices];
            int n = 0;
            for (const Vec2& p : s.points)
                in[n++] = place(p);
            int h = physics_detail::SafeHull(in, n, hull);
            // Fewer than three hull points enclose no area. The hull sets its own point order, so
            // a mirrored polygon needs no reversal as a loop does.
            if (h < 3) {
                ++dropped;
                break;
            }
            b2PolygonShape poly;
            poly.Set(hull, h);
            fd.shape = &poly;
            // Box2D copies the shape into the fixture, so the local one may go out of scope.
            fixtures_.push_back(body_->CreateFixture(&fd));
            break;
        }
        case ColliderShape::Kind::Circle: {
            b2CircleShape circle;
            circle.m_p = place(s.center);
            circle.m_radius = s.radius * circleScale;
            // Written as "not greater" so that a NaN radius is dropped as well as one that is too
            // small.
            if (!(circle.m_radius > b2_linearSlop) || !std::isfinite(circle.m_radius) ||
                !std::isfinite(circle.m_p.x) || !std::isfinite(circle.m_p.y)) {
                ++dropped;
                break;
            }
            fd.shape = &circle;
            fixtures_.push_back(body_->CreateFixture(&fd));
            break;
        }
        case ColliderShape::Kind::Loop: {
            std::vector<b2Vec2> v;
            v.reserve(s.points.size());
            for (const Vec2& p : s.points)
                v.push_back(place(p));
            if (mirrored) std::reverse(v.begin(), v.end()); // keep the solid side on the left
            bool ok = v.size() >= 3;
            // Checks each edge, including the closing one from the last point to the first.
            // CreateLoop() asserts on neighbours closer than b2_linearSlop; this asks for more
            // than twice that distance, squared as 4 * slop * slop.
            for (size_t i = 0; ok && i < v.size(); ++i) {
                const b2Vec2& a = v[i];
                const b2Vec2& b = v[(i + 1) % v.size()];
                ok = std::isfinite(a.x) && std::isfinite(a.y) &&
                     b2DistanceSquared(a, b) > 4 * b2_linearSlop * b2_linearSlop;
            }
            if (!ok) {
                ++dropped;
                break;
            }
            b2ChainShape chain;
            chain.CreateLoop(v.data(), static_cast<int32>(v.size()));
            fd.shape = &chain;
            fixtures_.push_back(body_->CreateFixture(&fd));
            break;
        }
        }
    }
    // One message covers all the dropped shapes, so a collider with many pieces does not fill the
    // log. The remaining shapes still work.
    if (dropped > 0)
        Log::Error(Describe() + ": " + std::to_string(dropped) + " of its " + std::to_string(shapes.size()) +
                   " shapes are too small or flat at scale " + FormatVec(builtScale_.xy()) +
                   " and were left out");
}

void Collider2D::RefreshMaterial() {
    for (b2Fixture* f : fixtures_) {
        f->SetFriction(friction_);
        f->SetRestitution(bounciness_);
    }
    if (!body_) return;
    // Box2D mixes friction and restitution when a contact begins and keeps the result, so contacts
    // already there must be reset. The list covers the whole body, which may carry other
    // colliders, hence the test for this one.
    for (b2ContactEdge* ce = body_->GetContactList(); ce; ce = ce->next) {
        b2Contact* k = ce->contact;
        if (physics_detail::ColliderOf(k->GetFixtureA()) == this ||
            physics_detail::ColliderOf(k->GetFixtureB()) == this) {
            k->ResetFriction();
            k->ResetRestitution();
        }
    }
}

// ---------------------------------------------------------------- settings

void Collider2D::SetTrigger(bool t) {
    if (isTrigger_ == t) return;
    isTrigger_ = t;
    if (!registered()) return;
    // A trigger and a solid collider are different things to touch: leave, then come back.
    physics_detail::Sim* sim = sim_;
    sim->RemoveCollider(this);
    // Checked again after the removal: the collider goes back only if it is still enabled and has
    // not been registered in the meantime.
    if (isActiveAndEnabled() && !registered()) sim->AddCollider(this);
}

void Collider2D::SetOffset(Vec2 o) {
    offset_ = o;
    Rebuild();
}

void Collider2D::SetFriction(float f) {
    // Negative values become 0. With 0 as the first argument, std::max also turns NaN into 0.
    friction_ = std::max(0.f, f);
    RefreshMaterial();
}

void Collider2D::SetBounciness(float b) {
    bounciness_ = std::max(0.f, b);
    RefreshMaterial();
}

// While registered this is the rigidbody actually holding the fixtures; otherwise it is the one
// the collider would attach to now.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    return registered() ? attachedTo_ : FindRigidbody();
}

Bounds2D Collider2D::bounds() const {
    if (fixtures_.empty()) {
        Vec2 p = transform().position().xy();
        return {p, p};
    }
    const b2Transform& xf = body_->GetTransform();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starts inside out, so that the first point added sets both corners.
    Bounds2D b{{inf, inf}, {-inf, -inf}};
    auto add = [&](b2Vec2 p) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    };
    for (const b2Fixture* f : fixtures_) {
        const b2Shape* s = f->GetShape();
        switch (s->GetType()) {
        case b2Shape::e_circle: {
            auto* c = static_cast<const b2CircleShape*>(s);
            // Only the centre needs transforming, as rotation does not change a circle. One at (3,
            // 1) with radius 0.5 spans (2.5, 0.5) to (3.5, 1.5).
            b2Vec2 p = b2Mul(xf, c->m_p);
            add(p - b2Vec2(c->m_radius, c->m_radius));
            add(p + b2Vec2(c->m_radius, c->m_radius));
            break;
        }
        case b2Shape::e_polygon: {
            auto* poly = static_cast<const b2PolygonShape*>(s);
            for (int i = 0; i < poly->m_count; ++i)
                add(b2Mul(xf, poly->m_vertices[i]));
            break;
        }
        case b2Shape::e_chain: {
            auto* chain = static_cast<const b2ChainShape*>(s);
            for (int i = 0; i < chain->m_count; ++i)
                add(b2Mul(xf, chain->m_vertices[i]));
            break;
        }
        default:
            break;
        }
    }
    return b;
}

bool Collider2D::Holds(const Collider2D& other) const {
    return oneWay_ && sim_ && sim_->Holding(this, &other);
}

bool Collider2D::OverlapPoint(Vec2 p) const {
    // A disabled body holds nothing, and below that only fixtures with the query role count, so a
    // shape made for contacts alone is not found.
    if (!body_ || !body_->IsEnabled()) return false;
    for (const b2Fixture* f : fixtures_)
        if ((f->GetFilterData().categoryBits & kRoleQueries) && physics_detail::PointInFixture(f, p))
            return true;
    return false;
}

void Collider2D::VisitFields(FieldVisitor& v) {
    // The visitor works on copies, so a changed value can be told from an untouched one and the
    // costly rebuild happens only when needed. oneWay_ is passed directly because no fixture is
    // built from it.
    bool trigger = isTrigger_;
    Vec2 offset = offset_;
    float friction = friction_, bounciness = bounciness_;
    v.Field("isTrigger", trigger);
    v.Field("offset", offset);
    v.Field("friction", friction);
    v.Field("bounciness", bounciness);
    v.Field("oneWay", oneWay_);
    if (friction != friction_ || bounciness != bounciness_) {
        friction_ = friction;
        bounciness_ = bounciness;
        RefreshMaterial();
    }
    if (offset != offset_) SetOffset(offset);
    // Comes last, so that a collider which leaves and returns does so with its other new values in
    // place.
    if (trigger != isTrigger_) SetTrigger(trigger);
}

// ---------------------------------------------------------------- shapes

void BoxCollider2D::SetSize(Vec2 s) {
    size_ = s;
    Rebuild();
}

void BoxCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    Vec2 size = size_;
    v.Field("size", size);
    if (size != size_) SetSize(size);
}

bool BoxCollider2D::MakeShapes(std::vector<ColliderShape>& out) const {
    // The negated comparison rejects NaN along with zero and negative sizes; infinity needs its
    // own test.
    if (!(size_.x > 0 && size_.y > 0) || !std::isfinite(size_.x) || !std::isfinite(size_.y)) {
        Log::Error(Describe() + ": size must be positive, not " + FormatVec(size_) + "; it has no shape");
        return false;
    }
    // Corners run counter-clockwise from the lower left. Size (2, 1) with offset (0, 0.5) gives
    // (-1, 0), (1, 0), (1, 1) and (-1, 1), before any scale.
    Vec2 h = size_ * 0.5f, o = offset();
    ColliderShape s;
    s.points = {
        {o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    out.push_back(std::move(s));
    return true;
}

void CircleCollider2D::SetRadius(float r) {
    radius_ = r;
    Rebuild();
}

void CircleCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    float radius = radius_;
    v.Field("radius", radius);
    if (radius != radius_) SetRadius(radius);
}

bool CircleCollider2D::MakeShapes(std::vector<ColliderShape>& out) const {
    if (!(radius_ > 0) || !std::isfinite(radius_)) {
        Log::Error(Describe() + ": radius must be positive, not " + std::to_string(radius_) +
                   "; it has no shape");
        return false;
    }
    // Centre and radius stay in local units; BuildFixtures() applies the scale and rejects a
    // circle that ends up too small.
    ColliderShape s;
    s.kind = ColliderShape::Kind::Circle;
    s.center = offset();
    s.radius = radius_;
    out.push_back(std::move(s));
    return true;
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    Rebuild();
}

bool PolygonCollider2D::MakeShapes(std::vector<ColliderShape>& out) const {
    // Reset first, so that an empty or unusable polygon reports no pieces instead of the previous
    // count.
    pieces_ = 0;
    if (points_.empty()) return true; // not given yet
    std::vector<std::vector<Vec2>> pieces;
    std::string why;
    // Box2D polygons are convex and limited in vertices, so the outline is cut into pieces that
    // each fit in one fixture.
    if (!physics_detail::SplitConvex(points_, b2_maxPolygonVertices, pieces, why)) {
        Log::Error(Describe() + ": the polygon of " + std::to_string(points_.size()) +
                   " points is not usable (" + why + "); it has no shape");
        return false;
    }
    // The offset is added to the finished pieces, so points_ stays as it was given.
    Vec2 o = offset();
    for (auto& piece : pieces) {
        ColliderShape s;
        for (Vec2& p : piece)
            p += o;
        s.points = std::move(piece);
        out.push_back(std::move(s));
    }
    pieces_ = static_cast<int>(pieces.size());
    return true;
}

// Colliders under one rigidbody all answer with the rigidbody's object; one without a rigidbody
// answers with its own.
GameObject* Collider2D::bodyObject() const {
    if (Rigidbody2D* body = attachedRigidbody()) return body->gameObject();
    return gameObject();
}

} // namespace qm
