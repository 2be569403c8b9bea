// Scene queries. Box2D's tree gives candidates by their padded boxes; every candidate is then
// tested exactly against its true outline (Box2D's polygon skin is left out), so a circle
// 0.001 units away from a box does not overlap it and a cast stops where the shapes touch.
// Circle casts sweep the circle against each candidate polygon or circle in closed form
// rather than with b2ShapeCast, which stops 0.01 short of circles, puts its hit point on the
// polygon skin and is only good to 0.0025 units.
#include <algorithm>
#include <cmath>
#include <limits>

#include "PhysicsSim.h"

namespace qm::physics_detail {
namespace {

// Stands for "no hit yet": a finite touch distance is less than it, so the first real hit replaces
// it.
constexpr float kInf = std::numeric_limits<float>::infinity();

// The nearest touch found so far. t is a distance along the unit direction, not a fraction; the
// normal points from the shape that was hit towards the circle.
struct Sweep {
    float t = kInf;
    b2Vec2 point{0, 0}, normal{0, 0};
};

// The first moment a circle (centre o, radius r, unit direction d, up to `length`) touches
// a convex polygon, in the polygon's frame. The start must not overlap it.
void SweepPolygon(const b2PolygonShape& poly, b2Vec2 o, float r, b2Vec2 d, float length, Sweep& best) {
    int n = poly.m_count;
    // Sides first: each is pushed out by r along its normal and the circle's centre is cast
    // against it as a point.
    for (int i = 0; i < n; ++i) {
        const b2Vec2& v = poly.m_vertices[i];
        const b2Vec2& w = poly.m_vertices[(i + 1) % n];
        const b2Vec2& nrm = poly.m_normals[i];
        float denom = b2Dot(nrm, d);
        if (denom >= 0) continue; // moving along or away from this side
        // With a side at y = 1 facing up, the centre at y = 5, r = 0.5 and d straight down, this
        // is (0.5 - 4) / -1 = 3.5: the centre stops at y = 1.5.
        float t = (r - b2Dot(nrm, o - v)) / denom;
        if (t < 0 || t > length || t >= best.t) continue;
        b2Vec2 q = o + t * d - r * nrm;
        b2Vec2 e = w - v;
        float s = b2Dot(q - v, e) / b2Dot(e, e);
        // The pushed-out side counts only where the touch point lies between its two corners. The
        // small slack keeps a hit exactly on a corner from slipping between two sides, which
        // matters at r = 0, where the corner pass below is skipped.
        if (s < -1e-6f || s > 1 + 1e-6f) continue;
        best = {t, q, nrm};
    }
    if (r <= 0) return;
    // Then the corners, each as a circle of radius r round the vertex. Together with the
    // pushed-out sides they outline every place where the centre would touch, so the smallest t is
    // the first touch.
    for (int i = 0; i < n; ++i) {
        const b2Vec2& v = poly.m_vertices[i];
        b2Vec2 m = o - v;
        float b = b2Dot(m, d);
        float c = b2Dot(m, m) - r * r;
        if (c <= 0 || b >= 0) continue;
        float disc = b * b - c;
        if (disc < 0) continue;
        // The smaller root is where the centre enters the corner's circle. From 5 units away,
        // heading straight at it with r = 1: b = -5, c = 24, disc = 1, so t = 4.
        float t = -b - std::sqrt(disc);
        if (t < 0 || t > length || t >= best.t) continue;
        b2Vec2 centre = o + t * d;
        b2Vec2 nrm = centre - v;
        nrm.Normalize();
        best = {t, v, nrm};
    }
}

// The same against a circle (centre c, radius rc).
void SweepCircle(b2Vec2 c, float rc, b2Vec2 o, float r, b2Vec2 d, float length, Sweep& best) {
    float R = r + rc;
    b2Vec2 m = o - c;
    float b = b2Dot(m, d);
    float k = b2Dot(m, m) - R * R;
    if (k <= 0 || b >= 0) return;
    float disc = b * b - k;
    if (disc < 0) return;
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > length || t >= best.t) return;
    b2Vec2 nrm = o + t * d - c;
    nrm.Normalize();
    // The point is on the target's own outline, rc from its centre, not on the grown circle.
    best = {t, c + rc * nrm, nrm};
}

// The hit for a cast that begins inside a collider: the point is the origin itself and the normal
// faces back along the cast. A cast without a direction gets a zero normal. Distance and fraction
// keep their defaults.
RaycastHit2D HitAtStart(Collider2D* c, Vec2 origin, Vec2 d) {
    RaycastHit2D h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.point = origin;
    h.centroid = origin;
    h.normal = -d;
    return h;
}

b2AABB Box(Vec2 lo, Vec2 hi) {
    b2AABB box;
    box.lowerBound = {lo.x, lo.y};
    box.upperBound = {hi.x, hi.y};
    return box;
}

} // namespace

// The one filter shared by all the queries here. The layer is read from the object at the time of
// the query, not from the fixture's filter bits, and sensors pass only while queriesHitTriggers is
// on.
bool Sim::Queryable(const b2Fixture* f, uint32_t mask) {
    if (!(f->GetFilterData().categoryBits & kRoleQueries)) return false;
    Collider2D* c = ColliderOf(f);
    if (!c || !c->id_ || c->IsDestroyPending()) return false;
    if (!(mask & Layers::Bit(ClampLayer(c->gameObject()->layer())))) return false;
    return !f->IsSensor() || Physics2D::queriesHitTriggers;
}

// With a null list the search stops at the first collider that overlaps, in the order the tree
// gives them, which need not be the nearest. With a list it goes on and collects them all.
Collider2D* Sim::OverlapCircle(Vec2 centre, float radius, uint32_t mask, std::vector<Collider2D*>* all) {
    Sync(true, 0);
    // Written as a negated test so that NaN becomes 0 as well as negative radii.
    if (!(radius >= 0)) radius = 0;
    struct Finder final : b2QueryCallback {
        b2CircleShape circle;
        b2Transform identity;
        uint32_t mask;
        std::vector<Collider2D*>* all;
        Collider2D* first = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            if (!Queryable(f, mask)) return true;
            Collider2D* c = ColliderOf(f);
            // A collider can own several fixtures but is listed once. One that was in the list
            // before the call is passed over too, and is then not returned as the first.
            if (all && std::find(all->begin(), all->end(), c) != all->end()) return true;
            const b2Shape* s = f->GetShape();
            for (int i = 0; i < s->GetChildCount(); ++i)
                if (ShapesOverlap(&circle, 0, identity, s, i, f->GetBody()->GetTransform())) {
                    if (!first) first = c;
                    if (!all) return false;
                    all->push_back(c);
                    break;
                }
            return true;
        }
    } finder;
    finder.circle.m_p = ToB2(centre);
    finder.circle.m_radius = radius;
    finder.identity.SetIdentity();
    finder.mask = mask;
    finder.all = all;
    // The box is a little wider than the circle, so shapes right at its edge still reach the exact
    // test.
    float e = radius + kTouchTolerance;
    world.QueryAABB(&finder, Box({centre.x - e, centre.y - e}, {centre.x + e, centre.y + e}));
    return finder.first;
}

Collider2D* Sim::OverlapPoint(Vec2 p, uint32_t mask) {
    Sync(true, 0);
    struct Finder final : b2QueryCallback {
        Vec2 p;
        uint32_t mask;
        Collider2D* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            if (!Queryable(f, mask) || !PointInFixture(f, p)) return true;
            found = ColliderOf(f);
            return false;
        }
    } finder;
    finder.p = p;
    finder.mask = mask;
    const float e = kTouchTolerance;
    world.QueryAABB(&finder, Box({p.x - e, p.y - e}, {p.x + e, p.y + e}));
    return finder.found;
}

RaycastHit2D Sim::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    Sync(true, 0);
    float len = direction.Length();
    // Only the direction's heading counts: (3, 4) becomes (0.6, 0.8), and a distance of 10 ends
    // the ray at origin + (6, 8).
    Vec2 d = len > 1e-9f ? direction / len : Vec2{};
    if (!(distance > 0)) distance = 0;
    distance = std::min(distance, Physics2D::kMaxDistance);
    // A ray with no direction or no length becomes a point test, whatever queriesStartInColliders
    // says.
    if (len <= 1e-9f || distance <= 0) {
        Collider2D* c = OverlapPoint(origin, mask);
        return c ? HitAtStart(c, origin, d) : RaycastHit2D{};
    }
    // Box2D does not report a polygon or circle that the ray starts inside, so this needs its own
    // test. With the setting off, the ray passes out through such a collider.
    if (Physics2D::queriesStartInColliders)
        if (Collider2D* c = OverlapPoint(origin, mask)) return HitAtStart(c, origin, d);

    struct Closest final : b2RayCastCallback {
        uint32_t mask;
        b2Fixture* fixture = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
            // -1 tells Box2D to carry on as if this fixture were not there.
            if (!Queryable(f, mask)) return -1;
            fixture = f;
            point = p;
            normal = n;
            fraction = fr;
            // Returning the fraction cuts the ray at this hit, so later reports can only be as
            // near or nearer and the last one kept is the closest.
            return fr;
        }
    } closest;
    closest.mask = mask;
    Vec2 end = origin + d * distance;
    world.RayCast(&closest, ToB2(origin), ToB2(end));
    RaycastHit2D h;
    if (!closest.fixture) return h;
    h.collider = ColliderOf(closest.fixture);
    h.rigidbody = h.collider->attachedRigidbody();
    h.point = FromB2(closest.point);
    h.centroid = h.point;
    h.normal = FromB2(closest.normal);
    h.fraction = closest.fraction;
    // The fraction is of the clamped distance: 0.25 of a ray of 20 is 5 units.
    h.distance = closest.fraction * distance;
    return h;
}

RaycastHit2D Sim::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t mask) {
    Sync(true, 0);
    if (!(radius >= 0)) radius = 0;
    float len = direction.Length();
    Vec2 d = len > 1e-9f ? direction / len : Vec2{};
    if (!(distance > 0)) distance = 0;
    distance = std::min(distance, Physics2D::kMaxDistance);
    if (len <= 1e-9f || distance <= 0) {
        Collider2D* c = OverlapCircle(origin, radius, mask, nullptr);
        return c ? HitAtStart(c, origin, d) : RaycastHit2D{};
    }
    // Every shape whose box meets the swept box, then the exact sweep of each.
    struct Gather final : b2QueryCallback {
        uint32_t mask;
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            if (Queryable(f, mask)) found.push_back(f);
            return true;
        }
    } gather;
    gather.mask = mask;
    Vec2 end = origin + d * distance;
    float e = radius + kTouchTolerance;
    // Min and max are needed since the cast may run towards smaller coordinates: from (0, 0) 4
    // units left with radius 1, x spans -5 to 1 before the tolerance.
    world.QueryAABB(&gather, Box({std::min(origin.x, end.x) - e, std::min(origin.y, end.y) - e},
                                 {std::max(origin.x, end.x) + e, std::max(origin.y, end.y) + e}));

    b2CircleShape start;
    start.m_p = ToB2(origin);
    start.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    Sweep best;
    b2Fixture* bestFixture = nullptr;
    Collider2D* startHit = nullptr;
    for (b2Fixture* f : gather.found) {
        const b2Shape* s = f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        bool overlapping = false;
        for (int i = 0; i < s->GetChildCount() && !overlapping; ++i)
            overlapping = ShapesOverlap(&start, 0, identity, s, i, xf);
        // The sweeps require a start clear of the shape, so an overlapping fixture is never swept.
        // It is either remembered as the start hit or ignored for the whole cast.
        if (overlapping) {
            if (Physics2D::queriesStartInColliders && !startHit) startHit = ColliderOf(f);
            continue;
        }
        // Works in the body's frame, where the shape's vertices are stored. The direction is only
        // rotated, not shifted. Neither change alters lengths, so t can be compared between
        // bodies.
        b2Vec2 o = b2MulT(xf, ToB2(origin));
        b2Vec2 dl = b2MulT(xf.q, ToB2(d));
        Sweep local;
        // Starting from the best distance so far makes the sweeps reject anything farther, so
        // local.t drops below best.t only for a nearer hit.
        local.t = best.t;
        if (s->GetType() == b2Shape::e_polygon)
            SweepPolygon(*static_cast<const b2PolygonShape*>(s), o, radius, dl, distance, local);
        else if (s->GetType() == b2Shape::e_circle) {
            auto* c = static_cast<const b2CircleShape*>(s);
            SweepCircle(c->m_p, c->m_radius, o, radius, dl, distance, local);
        }
        if (local.t < best.t) {
            best = {local.t, b2Mul(xf, local.point), b2Mul(xf.q, local.normal)};
            bestFixture = f;
        }
    }
    // A collider touched at the start wins over every swept hit.
    if (startHit) return HitAtStart(startHit, origin, d);
    RaycastHit2D h;
    if (!bestFixture) return h;
    h.collider = ColliderOf(bestFixture);
    h.rigidbody = h.collider->attachedRigidbody();
    h.point = FromB2(best.point);
    h.normal = FromB2(best.normal);
    h.distance = best.t;
    // Distance cannot be 0 here: that case returned early above.
    h.fraction = best.t / distance;
    // Where the circle's centre is at the touch; the point is on the outline of the shape that was
    // hit.
    h.centroid = origin + d * best.t;
    return h;
}

} // namespace qm::physics_detail
