#pragma once
// Animator graphs: the state machines animators play, loaded from JSON by resource path
// ("Wizard" is <root>/animators/Wizard.json, found over Resources' roots), checked and
// compiled once, shared by every animator that plays them.
//
// The file:
//
//   {
//     "sheet": "WizardSprites/wizard1",          default sheet of the states (optional)
//     "parameters": {                            names to types, with optional defaults
//       "Speed":  "float",                       short form: default 0 / false
//       "Jump":   {"type": "bool", "default": false},
//       "Hits":   {"type": "int", "default": 3},
//       "Attack": "trigger"
//     },
//     "start": "idle",                           optional: the first state listed
//     "states": [
//       {"name": "idle", "tag": "idle", "fps": 6},            an Aseprite frame tag of the sheet
//       {"name": "spin", "sheet": "Items/coin", "frames": ["1", "2", "3"], "loop": false}
//     ],
//     "transitions": [
//       {"from": "idle", "to": "walk",
//        "conditions": [{"parameter": "Speed", "op": "Greater", "value": 0.01}]},
//       {"from": "any", "except": ["jump"], "to": "jump",
//        "conditions": [{"parameter": "Jump", "op": "True"}]},
//       {"from": "jump", "to": "fall", "exitTime": 1}
//     ]
//   }
//
// States: "name", the clip's frames as a frame "tag" of the sheet (its direction
// forward, reverse or pingpong is followed) or a list of "frames" names, "sheet" (else
// the graph's), "fps" (frames per second; without it each frame lasts its duration from
// the sheet) and "loop" (default true; a clip that does not loop holds its last frame).
//
// Transitions: "from" is a state name, a list of names, or "any" (every state but the
// ones listed in "except"; an "any" transition never re-enters the state playing);
// "to" is a state. "conditions" must all hold: float "Greater"/"Less" and int
// "Equals"/"NotEquals"/"Greater"/"Less" compare with "value"; bool "True"/"False";
// a trigger takes no "op" and holds while it is set. "exitTime" (a fraction of the
// clip: 1 is its end; it counts whole passes, so 2 on a loop is the end of the second
// pass) holds the transition back until the state has played that far. "hasExitTime":
// true without an "exitTime" means 1; false turns a given exitTime off.
// "canInterrupt": false lets the transition fire only when the clip has just ended a
// pass (a loop's end, or the end of a clip that does not loop), never cutting it short.
// A transition needs a condition or an exit time. Any object may hold a "comment".
//
// Each step the "any" transitions are tried first, then those of the playing state, in
// file order; the first whose conditions hold fires (one per step), and the triggers it
// tested are reset. Every problem of a graph (malformed JSON, unknown members, a state
// or parameter that does not exist, a frame or tag missing from its sheet, a sheet that
// does not load) is one error line naming the file and the item; such a graph does not
// load and its animators show nothing.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Sprite.h"

namespace qm {

enum class AnimatorParameterType { Float, Bool, Int, Trigger };
const char* AnimatorParameterTypeName(AnimatorParameterType t);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    double defaultValue = 0; // bools and triggers: 0 or 1
};

struct AnimatorClip {
    const SpriteSheet* sheet = nullptr;
    std::vector<const Sprite*> frames;
    std::vector<double> frameEnds; // seconds from the clip's start to the end of each frame
    double length = 0;             // seconds (above 0)
    bool loop = true;
};

struct AnimatorState {
    std::string name;
    AnimatorClip clip;
    std::vector<int> transitions; // indexes into AnimatorGraph::transitions, in file order
};

enum class AnimatorConditionOp { Greater, Less, Equals, NotEquals, True, False, Trigger };

struct AnimatorCondition {
    int parameter = 0;
    AnimatorConditionOp op = AnimatorConditionOp::Trigger;
    double value = 0;
};

struct AnimatorTransition {
    int from = -1;                // -1: any state; else the (first) state it leaves
    std::vector<bool> fromStates; // "any": the states it may leave, by index; else unused
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    double exitTime = 1;
    bool canInterrupt = true;
};

class AnimatorGraph {
  public:
    // The graph of that resource path, loaded once (a graph that failed gives its errors
    // once and null afterwards, without new errors). A trailing ".json" is allowed.
    static std::shared_ptr<const AnimatorGraph> Load(const std::string& path);
    // Compiles graph text; `where` names it in the errors (one line each, logged).
    // Null when anything is wrong.
    static std::shared_ptr<const AnimatorGraph> FromText(const std::string& text, const std::string& where);
    // Forgets the loaded graphs (Resources does this when its roots change or it clears).
    static void ClearCache();

    const std::string& where() const { return where_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    // Transitions from "any", in file order.
    const std::vector<int>& anyTransitions() const { return any_; }
    int startState() const { return start_; }
    // -1 when there is none of that name.
    int ParameterIndex(const std::string& name) const;
    int StateIndex(const std::string& name) const;

    // Unknown parameter names asked for by the game: each is reported once per graph.
    bool FirstComplaintAbout(const std::string& name) const { return complained_.insert(name).second; }

  private:
    friend struct AnimatorGraphBuilder;
    std::string where_;
    std::vector<AnimatorParameter> parameters_;
    std::unordered_map<std::string, int> parameterIndex_;
    std::vector<AnimatorState> states_;
    std::unordered_map<std::string, int> stateIndex_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<int> any_;
    int start_ = 0;
    mutable std::unordered_set<std::string> complained_;
};

} // namespace qm
