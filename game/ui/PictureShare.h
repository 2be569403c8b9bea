#pragma once
// Taking a picture of the screen and sharing it, for the level photo and the speed-run result alike:
//  1. what must not be in the picture is hidden (the shot's `hide`);
//  2. the next frame is drawn without it and captured at the screen's size;
//  3. the picture is written as a PNG, 8-bit RGB without alpha, to the game's cache folder under the
//     shot's file name, replacing the one before;
//  4. it goes to the platform's share sheet with the subject "Quillmoor";
//  5. when the sheet answers, the log gets "Share result: <result>, selected app: <app>" and what was
//     hidden comes back (the shot's `show`).
// A picture that cannot be taken, written or handed over logs one error line and shows the UI again at
// once: the UI is never left hidden by a failure. One picture at a time: a second asked for before the
// first is answered is not taken.
//
// A caller starts it on itself, e.g. for the result screen's buttons:
//     StartRoutine(PictureShare::Take(*this, PictureShare::HidingObjects(PictureShare::SpeedRunFile,
//                                                                        HidableButtons)));
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace qm {
class CanvasGroup;
class World;
} // namespace qm

// A frame read from the screen: 8-bit RGB, rows from the top; empty when none could be read.
struct ScreenPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool empty() const { return rgb.empty(); }
};

struct PictureShot {
    std::string fileName;       // a plain file name in the cache folder
    std::function<void()> hide; // just before the picture's frame is drawn
    std::function<void()> show; // once it is over, however it went
};

class PictureShare {
  public:
    static constexpr const char* LevelPhotoFile = "quillmoor.png";
    static constexpr const char* SpeedRunFile = "quillmoorSpeedRun.png";
    static constexpr const char* Subject = "Quillmoor";

    // The step every picture of the screen takes: `hide` runs, the next frame is drawn and read into
    // `out` (left empty when the screen cannot be read); the game's notices keep out of it meanwhile.
    static qm::Routine CaptureFrame(qm::World& world, std::function<void()> hide, ScreenPicture& out);

    // The routine; `owner` owns it (start it with owner.StartRoutine). It ends once `show` has run.
    static qm::Routine Take(qm::Behaviour& owner, PictureShot shot);

    // A shot that hides a canvas group by its alpha (a level's whole UI) and gives the alpha back.
    static PictureShot FadingGroup(std::string fileName, qm::Ref<qm::CanvasGroup> group);
    // A shot that deactivates objects (the result screen's buttons) and activates again those that
    // were active.
    static PictureShot HidingObjects(std::string fileName, std::vector<qm::Ref<qm::GameObject>> objects);

    // From a picture's hiding until the sheet's answer (or the failure): no second picture is taken.
    static bool Busy();
    // From a picture's hiding until its frame is captured: the game's notices, which belong to no
    // canvas, keep out of it meanwhile.
    static bool Capturing();
    // The file the last picture was written to, empty before the first.
    static const std::string& LastFile();
};
