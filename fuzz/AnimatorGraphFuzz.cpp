// Fuzzes the animator-graph reader: the input is the text of a graph (content/animators/*.json). The
// sheets it names load from the test sheets (Test/tiny) and, where a build has made them, the game's.
// A graph that compiles must hold what the animator relies on: states with frames and a length,
// transitions and conditions that point at existing states and parameters.
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/AnimatorGraph.h"
#include "engine/render/Resources.h"
#include "fuzz/FuzzSupport.h"

namespace {

void SetRoots() {
    std::vector<std::string> roots;
    std::stringstream list(QM_FUZZ_SPRITE_ROOTS);
    for (std::string root; std::getline(list, root, ':');)
        roots.push_back(root);
    qm::Resources::SetRoots(roots);
}

void Check(const qm::AnimatorGraph& g) {
    const int states = static_cast<int>(g.states().size());
    const int params = static_cast<int>(g.parameters().size());
    const int transitions = static_cast<int>(g.transitions().size());
    QM_FUZZ_CHECK(states > 0 && g.startState() >= 0 && g.startState() < states, "a graph starts in a state");
    for (const qm::AnimatorParameter& p : g.parameters())
        QM_FUZZ_CHECK(std::isfinite(p.defaultValue), "a parameter's default is a number");
    for (const qm::AnimatorState& s : g.states()) {
        const qm::AnimatorClip& c = s.clip;
        QM_FUZZ_CHECK(!c.frames.empty() && c.frames.size() == c.frameEnds.size(), "a clip has its frames");
        QM_FUZZ_CHECK(std::isfinite(c.length) && c.length > 0, "a clip lasts");
        double last = 0;
        for (double end : c.frameEnds) {
            QM_FUZZ_CHECK(std::isfinite(end) && end >= last, "frames end in order");
            last = end;
        }
        for (const qm::Sprite* f : c.frames)
            QM_FUZZ_CHECK(f != nullptr, "a clip's frames exist");
        for (int t : s.transitions)
            QM_FUZZ_CHECK(t >= 0 && t < transitions, "a state's transitions exist");
        QM_FUZZ_CHECK(g.StateIndex(s.name) >= 0, "a state is found by its name");
    }
    for (int t : g.anyTransitions())
        QM_FUZZ_CHECK(t >= 0 && t < transitions, "the any-state transitions exist");
    for (const qm::AnimatorTransition& t : g.transitions()) {
        QM_FUZZ_CHECK(t.from >= -1 && t.from < states && t.to >= 0 && t.to < states,
                      "a transition joins states of the graph");
        if (t.from == -1) QM_FUZZ_CHECK(static_cast<int>(t.fromStates.size()) == states, "an any-state list");
        QM_FUZZ_CHECK(!t.hasExitTime || (std::isfinite(t.exitTime) && t.exitTime >= 0),
                      "an exit time is a time");
        QM_FUZZ_CHECK(!t.conditions.empty() || t.hasExitTime, "a transition has a condition or an exit time");
        for (const qm::AnimatorCondition& c : t.conditions) {
            QM_FUZZ_CHECK(c.parameter >= 0 && c.parameter < params, "a condition tests a parameter");
            QM_FUZZ_CHECK(std::isfinite(c.value), "a condition compares with a number");
        }
    }
}

int g_inputs = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qm::fuzz::QuietLog();
    SetRoots();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<const qm::AnimatorGraph> graph =
        qm::AnimatorGraph::FromText(std::string(qm::fuzz::Text(data, size)), "fuzz.json");
    if (graph)
        Check(*graph);
    else
        QM_FUZZ_CHECK(!qm::Log::Captured().empty(), "a graph that fails says why");
    graph.reset();
    // Every sheet name asked for stays cached (missing ones too): start afresh now and then.
    if (++g_inputs % 20000 == 0) {
        qm::Resources::Clear();
        SetRoots();
    }
    qm::fuzz::EndInput();
    return 0;
}
