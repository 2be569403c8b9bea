#pragma once
// Developer mode's live maps: the running scene's map file is looked at every half second
// of real time, and when it has changed (saved from Tiled, say) and still reads as a map,
// the scene is built again from it, straight away and without a transition. The wizard
// keeps his place, unless the new map has put ground there: then he starts at the spawner.
// A map that no longer reads is left alone with one error line, and the scene keeps running.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

class LiveMapReload : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(LiveMapReload)
    static constexpr double PollInterval = 0.5;

    // The map file each scene load read (the scene loader tells it); empty before any.
    static inline std::string LoadedMapFile;
    static inline std::string LoadedScene;
    static inline std::vector<std::string> LoadedRoots; // the content folders it may read
    static void NoteLoadedMap(const std::string& scene, const std::string& file,
                              const std::vector<std::string>& roots);

    // The reloads done so far, and where the last one put the wizard back.
    int reloads() const { return _reloads; }
    bool lastKeptPosition() const { return _keptPosition; }

    void Update() override;

  private:
    void Poll();
    void PutWizardBack();

    double _lastPoll = -1;
    std::string _watched;
    std::optional<std::filesystem::file_time_type> _stamp;
    std::optional<qm::Vec3> _wizardWas;
    const void* _oldWizard = nullptr;
    int _reloads = 0;
    bool _keptPosition = false;
};
