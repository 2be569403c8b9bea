#pragma once
// Moving platforms: one controller owns a closed loop of waypoints (offsets from
// its own position, so moving the controller moves the loop) and spreads its
// platforms evenly along it. Each platform heads for the next corner at the
// controller's speed and turns the corner on its own.
//
// In a scene the waypoints are the property "Waypoints", a list of "x,y" pairs
// separated by blanks or ";" (e.g. "0,0; 4,0; 4,4; 0,4").
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

class MovingPlatformController;

// One platform of a controller: its object and the segment it travels, from
// waypoint _currentIndex towards waypoint _currentIndex + 1.
class Platform {
  public:
    // Switches the platform's object on.
    Platform(int index, qm::GameObject* go, MovingPlatformController* cont);
    // One frame's step towards the next corner; arriving exactly on it takes the next segment.
    void Move();

    MovingPlatformController* _controller = nullptr;
    qm::Ref<qm::GameObject> _platformObject;
    int _currentIndex = 0;
};

// Where a platform starts: a point on the loop and the segment it lies on.
struct PlatformLocation {
    qm::Vec3 position;
    int segment = 0;
};

class MovingPlatformController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MovingPlatformController)
    std::vector<qm::Vec2> Waypoints;
    std::vector<Platform> Platforms;
    qm::Prefab PlatformPrefab{"MovingPlatform"};
    float Speed = 2;
    int NumberOfPlatforms = 2;

    // Waypoint `index` in the world (the controller's position plus the offset).
    qm::Vec2 GetWaypoint(int index) const;
    // The length of the whole loop, the last segment back to waypoint 0 included.
    float GetDistanceOfAllWaypoints() const;
    // The length of segment `startPoint`, from that waypoint to the next.
    float GetDistanceFromStartPointToEnd(int startPoint) const;
    // Where each platform starts, in order: platform k at k x loop length / N along
    // the loop from waypoint 0. Platforms never share a place: a setup that would put
    // two in one place logs an error and gets one platform there.
    std::vector<PlatformLocation> GetPlatformLocations() const;
    void CreatePlatforms();
    qm::GameObject* CreatePlatformObject(qm::Vec3 pos, int i);
    void MovePlatforms();

    // The waypoints as the scene property writes them, and back (false, keeping the
    // list, when the text is not a list of "x,y" pairs).
    static std::string WaypointsText(const std::vector<qm::Vec2>& points);
    static bool ParseWaypoints(const std::string& text, std::vector<qm::Vec2>& out);

    void Start() override { CreatePlatforms(); }
    void Update() override { MovePlatforms(); }
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool Usable() const;
    int Count() const { return static_cast<int>(Waypoints.size()); }
};
