/*
 * Records the wizard's path through the levels of a speed run and plays the best run's path back
 * as a translucent figure. RunBegan must come before the first level's Start, because it empties
 * both records and loads the best one. Start opens a new track in the current record and looks for
 * a best track of the same level. Update then adds samples and moves the ghost, and KeepAsBest
 * saves the current record. Both records are static data that outlive the behaviour of a single
 * level.
 */
#include "game/player/SpeedRunGhost.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Store.h"
#include "game/player/WizardController.h"
#include "game/state/WizardManager.h"

namespace {
constexpr std::size_t kMaxFile = 4 * 1024 * 1024;
constexpr float kMaxReach = 100000;

// Built at first use, so it does not depend on the order in which static data of different files
// is initialised.
GhostRecord& CurrentRecord() {
    static GhostRecord r;
    return r;
}
GhostRecord& BestRecord() {
    static GhostRecord r;
    return r;
}
[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the speed run's ghost", [] {
    CurrentRecord() = {};
    BestRecord() = {};
});
} // namespace

// Parses into a local record and moves it to `out` after the last check, so a failure leaves `out`
// as it was. The error text is optional.
bool ReadGhostRecord(std::string_view text, GhostRecord& out, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (text.size() > kMaxFile) return fail("larger than " + std::to_string(kMaxFile) + " bytes");
    GhostRecord r;
    std::string why;
    if (!qm::FromJson(std::string(text), r, &why)) return fail(why);
    if (r.Levels.size() > kGhostMaxLevels)
        return fail("more than " + std::to_string(kGhostMaxLevels) + " levels");
    for (const GhostTrack& t : r.Levels) {
        // PlaceAt indexes Y with positions checked against X, so the lengths must agree.
        if (t.X.size() != t.Y.size()) return fail("level " + t.Level + ": X and Y differ in length");
        if (t.X.size() > kGhostMaxSamples) return fail("level " + t.Level + ": too many positions");
        for (size_t i = 0; i < t.X.size(); ++i)
            if (!std::isfinite(t.X[i]) || !std::isfinite(t.Y[i]) || std::fabs(t.X[i]) > kMaxReach ||
                std::fabs(t.Y[i]) > kMaxReach)
                return fail("level " + t.Level + ": position " + std::to_string(i) + " is out of reach");
    }
    out = std::move(r);
    return true;
}

bool SpeedRunGhost::Shown() {
    return qm::Store().GetInt(ShownKey, 0) == 1;
}

void SpeedRunGhost::SetShown(bool on) {
    qm::Store().SetInt(ShownKey, on ? 1 : 0);
}

const GhostRecord& SpeedRunGhost::Current() {
    return CurrentRecord();
}

const GhostRecord& SpeedRunGhost::Best() {
    return BestRecord();
}

void SpeedRunGhost::RunBegan(const std::string& bestFile) {
    // Cleared before the early returns, so a run without a ghost does not keep the tracks of the
    // run before.
    CurrentRecord() = {};
    BestRecord() = {};
    if (!Shown() || bestFile.empty()) return;
    std::ifstream in(bestFile, std::ios::binary);
    if (!in) return; // no best run kept yet
    std::string text;
    // One byte more than the limit is asked for, so a file that is too large fails the size check
    // without being read whole. A shorter file ends the read early, and gcount gives its true
    // length.
    text.resize(kMaxFile + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    std::string why;
    if (!ReadGhostRecord(text, BestRecord(), &why))
        qm::Log::Error("Speed-run ghost " + bestFile + ": " + why + "; the ghost stays away");
}

void SpeedRunGhost::KeepAsBest(const std::string& file) {
    if (file.empty()) return;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << qm::ToJson(CurrentRecord());
    // A failed open leaves the stream in error as well, so this one test covers opening and
    // writing.
    if (!out) qm::Log::Error("Speed-run ghost " + file + ": not written");
}

// Interpolates linearly between the two samples around the time: 0.25 s is position 2.5, halfway
// between samples 2 and 3. From the last sample on, the ghost stays there.
bool SpeedRunGhost::PlaceAt(const GhostTrack& track, double seconds, qm::Vec2& out) {
    if (track.X.empty() || !std::isfinite(seconds) || seconds < 0) return false;
    const double at = seconds / kGhostSampleStep;
    const size_t i = static_cast<size_t>(std::floor(at));
    if (i + 1 >= track.X.size()) {
        out = {track.X.back(), track.Y.back()};
        return true;
    }
    const float f = static_cast<float>(at - static_cast<double>(i));
    out = {track.X[i] + (track.X[i + 1] - track.X[i]) * f, track.Y[i] + (track.Y[i + 1] - track.Y[i]) * f};
    return true;
}

void SpeedRunGhost::Start() {
    _began = world().clock().time;
    const std::string level = world().activeSceneName();
    GhostRecord& current = CurrentRecord();
    if (current.Levels.size() >= kGhostMaxLevels) return;
    current.Levels.push_back({level, {}, {}});
    _track = current.Levels.size() - 1;
    // With several tracks of one level the last one wins. `_follow` points into the best record,
    // so that record must not be replaced while this ghost follows it.
    for (const GhostTrack& t : BestRecord().Levels)
        if (t.Level == level) _follow = &t;
    if (!_follow) return;
    qm::GameObject* go = world().CreateObject("Ghost", &transform());
    auto* r = go->AddComponent<qm::SpriteRenderer>();
    r->sortingLayer = "Player";
    r->sortingOrder = -1; // behind the wizard himself
    r->color.a = Alpha;
    _ghost = r;
    WizardManager* roster = WizardManager::Instance.get();
    _sheet = "WizardSprites/" + (roster ? roster->GetCostumeSpriteName() : std::string("wizard1"));
    // Runs at time 0, so the first sample and the ghost's first place do not wait for the next
    // frame.
    Update();
}

void SpeedRunGhost::Update() {
    if (!SpeedrunManager::SpeedRunActive) return;
    // Samples and the ghost go by the game's clock, as the wizard does (a slower game slows both).
    const double t = world().clock().time - _began;
    GhostRecord& current = CurrentRecord();
    if (_track < current.Levels.size()) {
        GhostTrack& mine = current.Levels[_track];
        if (WizardController* w = WizardController::Instance.get())
            while (mine.X.size() < kGhostMaxSamples &&
                   static_cast<double>(mine.X.size()) * kGhostSampleStep <= t) {
                const qm::Vec3 p = w->transform().position();
                mine.X.push_back(p.x);
                mine.Y.push_back(p.y);
            }
    }
    qm::SpriteRenderer* r = _ghost.get();
    if (!r || !_follow) return;
    qm::Vec2 at, ahead;
    if (!PlaceAt(*_follow, t, at)) return;
    // The place one step ahead gives the speed. Past the end of the track both places are equal,
    // so the ghost stands.
    PlaceAt(*_follow, t + kGhostSampleStep, ahead);
    const float vx = (ahead.x - at.x) / kGhostSampleStep, vy = (ahead.y - at.y) / kGhostSampleStep;
    // Walking, rising, falling or standing, from the way the track goes on.
    int frame = 1 + static_cast<int>(t * 6) % 4;
    // Vertical speed is tested first, so a jump with sideways movement shows the air frame.
    // Standing cycles through frames 1 to 4 and walking through 5 to 10: at t = 0.75, 7 % 6 is 1,
    // so frame 6.
    if (vy > 3)
        frame = 11;
    else if (vy < -3)
        frame = 13;
    else if (std::fabs(vx) > 0.5f)
        frame = 5 + static_cast<int>(t * 10) % 6;
    if (const qm::Sprite* s = qm::Resources::LoadSpriteSheet(_sheet).Find(std::to_string(frame)))
        r->SetSprite(*s);
    // Below this speed the last facing is kept, so a standing ghost does not turn.
    if (std::fabs(vx) > 0.5f) r->flipX = vx < 0;
    r->transform().SetPosition({at.x, at.y, 0});
}
