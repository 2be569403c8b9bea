#pragma once
// The managers of the whole run, made for a scene that is opened on its own as the first
// scene would have made them: the global records, the music, the sounds and, in developer
// mode, the admin panel. Every scene load asks for them; those already there are kept.
#include <string>
#include <vector>

namespace qm {
class World;
}

class DebugController {
  public:
    // The templates, in the order they are made: the global record first (everything else
    // may read it), the music before the sounds, which hand it the stored volume.
    static std::vector<std::string> Controllers();
    // Makes one of each template that the world does not hold yet, kept across loads and
    // named as its template.
    static void SpawnAllManagers(qm::World& world);
};
