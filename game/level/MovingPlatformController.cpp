/*
 * Start places the platforms along the loop of waypoints and records each with its segment; Update
 * then moves each one on its own. Platforms and controller share only the waypoints and the speed,
 * read anew each frame, so a change to either takes effect on the next step. GetWaypoint turns
 * offsets into world points, and the lengths and starting places are built on it.
 */
#include "game/level/MovingPlatformController.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {
// Straight towards the target by at most maxStep; exactly onto it when nearer.
qm::Vec3 MoveTowards(qm::Vec3 from, qm::Vec3 to, float maxStep) {
    qm::Vec3 d = to - from;
    float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Returning the target itself lets the caller test for arrival with an exact comparison. The
    // zero test keeps the division below from a zero length even if maxStep is negative.
    if (length <= maxStep || length == 0) return to;
    return from + d * (maxStep / length);
}
} // namespace

Platform::Platform(int index, qm::GameObject* go, MovingPlatformController* cont)
    : _controller(cont), _platformObject(go), _currentIndex(index) {
    if (go) go->SetActive(true);
}

void Platform::Move() {
    qm::GameObject* go = _platformObject.get();
    if (!go || !_controller || _controller->Waypoints.empty()) return;
    int n = static_cast<int>(_controller->Waypoints.size());
    qm::Vec3 target(_controller->GetWaypoint((_currentIndex + 1) % n));
    float step = _controller->Speed * _controller->world().clock().deltaTime;
    qm::Vec3 now = MoveTowards(go->transform().position(), target, step);
    go->transform().SetPosition(now);
    // What is left of a step at a corner is not carried over: with 0.3 to go and a step of 0.5,
    // the platform moves 0.3 and turns on the next frame. After the last waypoint the index
    // returns to 0.
    if (now == target) _currentIndex = (_currentIndex + 1) % n;
}

void MovingPlatformController::VisitFields(qm::FieldVisitor& v) {
    std::string text = WaypointsText(Waypoints);
    // The visitor may read or replace the text. Comparing with this copy means an untouched list
    // is not parsed back, which would round its numbers to the stream's six digits.
    const std::string before = text;
    v.Field("Waypoints", text);
    if (text != before && !ParseWaypoints(text, Waypoints))
        qm::Log::Error("MovingPlatformController \"" + gameObject()->name() + "\": Waypoints \"" + text +
                       "\" is not a list of \"x,y\" pairs");
    v.Field("PlatformPrefab", PlatformPrefab);
    v.Field("Speed", Speed);
    v.Field("NumberOfPlatforms", NumberOfPlatforms);
}

std::string MovingPlatformController::WaypointsText(const std::vector<qm::Vec2>& points) {
    std::ostringstream out;
    for (size_t i = 0; i < points.size(); ++i)
        out << (i ? "; " : "") << points[i].x << "," << points[i].y;
    return out.str();
}

bool MovingPlatformController::ParseWaypoints(const std::string& text, std::vector<qm::Vec2>& out) {
    std::string spaced = text;
    for (char& c : spaced)
        if (c == ';' || c == ',') c = ' ';
    std::istringstream in(spaced);
    std::vector<qm::Vec2> points;
    float x, y;
    while (in >> x) {
        // An x without its y, as in "0,0; 4", refuses the whole text.
        if (!(in >> y)) return false;
        points.push_back({x, y});
    }
    // Reading stops at the end of the text or at something that is no number; only the first is
    // success. Empty text therefore gives an empty list and true.
    if (!in.eof()) return false;
    // The caller's list is replaced only here, so a failed parse leaves it whole.
    out = std::move(points);
    return true;
}

bool MovingPlatformController::Usable() const {
    return !Waypoints.empty();
}

qm::Vec2 MovingPlatformController::GetWaypoint(int index) const {
    if (!Usable()) return transform().position().xy();
    int n = Count();
    // The second remainder brings negative indices into range: with 4 waypoints, -1 becomes 3 and
    // 5 becomes 1.
    index = ((index % n) + n) % n;
    return transform().position().xy() + Waypoints[static_cast<size_t>(index)];
}

float MovingPlatformController::GetDistanceFromStartPointToEnd(int startPoint) const {
    if (!Usable()) return 0;
    return qm::Vec2::Distance(GetWaypoint(startPoint), GetWaypoint((startPoint + 1) % Count()));
}

float MovingPlatformController::GetDistanceOfAllWaypoints() const {
    float total = 0;
    for (int i = 0; i < Count(); ++i)
        total += GetDistanceFromStartPointToEnd(i);
    return total;
}

std::vector<PlatformLocation> MovingPlatformController::GetPlatformLocations() const {
    std::vector<PlatformLocation> out;
    if (NumberOfPlatforms <= 0 || !Usable()) return out;
    int n = Count();
    // For a square of side 4 and 3 platforms the loop is 16 long and the step is 5.33. The second
    // platform is 1.33 along segment 1, and the third is 2.67 along segment 2.
    float step = GetDistanceOfAllWaypoints() / static_cast<float>(NumberOfPlatforms);
    int s = 0;
    float d = 0;
    for (int placed = 0;;) {
        // Along the loop to the segment that holds d; d exactly at a segment's end stays on it.
        while (d > GetDistanceFromStartPointToEnd(s)) {
            // d is the distance within segment s and is kept between platforms, so each search
            // goes on from the last place instead of from waypoint 0.
            d -= GetDistanceFromStartPointToEnd(s);
            s = (s + 1) % n;
        }
        qm::Vec2 from = GetWaypoint(s);
        // Normalized gives the direction only, so that d can be applied as a length in units.
        qm::Vec2 along = (GetWaypoint((s + 1) % n) - from).Normalized();
        PlatformLocation at{qm::Vec3(from + along * d), s};
        bool taken = false;
        // With a single waypoint the loop has length 0, so d stays 0 and every platform after the
        // first is caught here.
        for (const PlatformLocation& o : out)
            taken = taken || o.position == at.position;
        if (taken)
            qm::Log::Error("MovingPlatformController \"" + gameObject()->name() +
                           "\": two platforms would start in one place (a loop too short for " +
                           std::to_string(NumberOfPlatforms) + " platforms); only one is made there");
        else
            out.push_back(at);
        // Skipped platforms count too, so the loop ends after NumberOfPlatforms rounds whatever
        // was placed.
        if (++placed == NumberOfPlatforms) break;
        d += step;
    }
    return out;
}

void MovingPlatformController::CreatePlatforms() {
    if (!Usable()) {
        qm::Log::Error("MovingPlatformController \"" + gameObject()->name() +
                       "\" has no waypoints: it makes no platforms");
        return;
    }
    // Platforms is only added to, so calling this again would put a second set on top of the
    // first.
    for (const PlatformLocation& at : GetPlatformLocations())
        CreatePlatformObject(at.position, at.segment);
}

qm::GameObject* MovingPlatformController::CreatePlatformObject(qm::Vec3 pos, int i) {
    qm::GameObject* go = world().Instantiate(PlatformPrefab, pos, 0, &transform());
    if (!go) return nullptr;
    // The index is the segment the platform starts on, so its first target is waypoint i + 1. An
    // object that could not be made gets no entry.
    Platforms.emplace_back(i, go, this);
    return go;
}

void MovingPlatformController::MovePlatforms() {
    for (Platform& p : Platforms)
        p.Move();
}
