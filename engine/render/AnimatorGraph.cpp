/*
 * Reads animator graphs from JSON and keeps the result for each requested path. Load finds the
 * file under the content folders and passes its text to FromText, which has a builder fill a new
 * graph section by section. The builder turns names into indices, so parameters and states have to
 * be read before the transitions that use them. Problems are gathered rather than stopping at the
 * first, and a single one makes the result null: a graph is either whole or not there.
 */
#include "engine/render/AnimatorGraph.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Resources.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// In quotes, a NUL written as \0 (paths may come from scene data).
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s)
        out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out + "\"";
}

// Graphs by the path string as it was asked for, so "Wizard" and "Wizard.json" are two entries. A
// null value stands for a load that failed.
std::unordered_map<std::string, std::shared_ptr<const AnimatorGraph>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const AnimatorGraph>> c;
    return c;
}

bool ReadText(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

struct OpName {
    const char* name;
    AnimatorConditionOp op;
};
// AnimatorConditionOp::Trigger has no entry, so a file cannot write it: a trigger condition is one
// that leaves "op" out.
constexpr OpName kOps[] = {
    {"Greater", AnimatorConditionOp::Greater}, {"Less", AnimatorConditionOp::Less},
    {"Equals", AnimatorConditionOp::Equals},   {"NotEquals", AnimatorConditionOp::NotEquals},
    {"True", AnimatorConditionOp::True},       {"False", AnimatorConditionOp::False},
};

// The operations each parameter type takes, for errors.
const char* OpsFor(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float:
        return "Greater or Less";
    case AnimatorParameterType::Int:
        return "Equals, NotEquals, Greater or Less";
    case AnimatorParameterType::Bool:
        return "True or False";
    case AnimatorParameterType::Trigger:
        return "no op";
    }
    return "";
}

// Condition refuses an op for which this is false: an int can be tested with Equals, a float
// cannot. OpsFor puts the same pairs in words, so change both together.
bool OpFits(AnimatorParameterType t, AnimatorConditionOp op) {
    using Op = AnimatorConditionOp;
    switch (t) {
    case AnimatorParameterType::Float:
        return op == Op::Greater || op == Op::Less;
    case AnimatorParameterType::Int:
        return op == Op::Greater || op == Op::Less || op == Op::Equals || op == Op::NotEquals;
    case AnimatorParameterType::Bool:
        return op == Op::True || op == Op::False;
    case AnimatorParameterType::Trigger:
        return op == Op::Trigger;
    }
    return false;
}

// A value an int parameter can hold: a whole number of 32 bits (1e300 and 2^40 are not).
bool IsWhole(const Json& j) {
    if (!j.is_number()) return false;
    // Has to come before the signed test: is_number_integer is also true for unsigned values, and
    // 18446744073709551615 read as a signed 64-bit number would come out as -1 and pass.
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
    if (j.is_number_integer())
        return j.get<std::int64_t>() >= INT32_MIN && j.get<std::int64_t>() <= INT32_MAX;
    // Only floating-point numbers get here: 3.0 counts as whole, 3.5 does not.
    const double d = j.get<double>();
    return d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d);
}

// The fastest a clip plays: a frame a millisecond.
constexpr double kMaxFps = 1000;

} // namespace

const char* AnimatorParameterTypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

// Reads a graph, collecting every problem it finds.
struct AnimatorGraphBuilder {
    AnimatorGraph& g;
    std::vector<std::string> errors;
    std::string defaultSheet;

    // Only records the problem; the caller decides whether to go on. An empty item means the graph
    // as a whole. Other void methods use `return Error(...)` to report and leave in one step.
    void Error(const std::string& item, const std::string& what) {
        errors.push_back(item.empty() ? what : item + ": " + what);
    }

    // Reports the members of an object that are not among the known ones ("comment"
    // is always allowed, for notes in the file).
    void CheckMembers(const Json& j, const std::string& item, std::initializer_list<const char*> known) {
        for (auto& [key, value] : j.items()) {
            if (key == "comment") continue;
            bool ok = false;
            for (const char* k : known)
                ok = ok || key == k;
            if (!ok) Error(item, "unknown member " + Quote(key));
        }
    }

    // The order matters: "sheet" is the fallback for states without one, and "start" and
    // "transitions" look names up in what was read before. An error in one section does not stop
    // the later ones from being checked.
    void Build(const Json& root) {
        if (!root.is_object()) {
            Error("", "the top level is not an object");
            return;
        }
        CheckMembers(root, "", {"sheet", "parameters", "start", "states", "transitions"});
        if (auto it = root.find("sheet"); it != root.end()) {
            if (it->is_string())
                defaultSheet = it->get<std::string>();
            else
                Error("", "\"sheet\" is not a string");
        }
        if (auto it = root.find("parameters"); it != root.end()) Parameters(*it);
        auto states = root.find("states");
        if (states == root.end() || !states->is_array() || states->empty())
            Error("", "no \"states\" (a list with at least one state)");
        else
            States(*states);
        // Without "start", start_ stays as the graph was constructed. An unknown name stores -1
        // there, but the error recorded with it keeps the graph from being returned.
        if (auto it = root.find("start"); it != root.end()) {
            if (!it->is_string())
                Error("", "\"start\" is not a state name");
            else if ((g.start_ = g.StateIndex(it->get<std::string>())) < 0)
                Error("", "the start state " + Quote(it->get<std::string>()) + " does not exist");
        }
        if (auto it = root.find("transitions"); it != root.end()) {
            if (!it->is_array())
                Error("", "\"transitions\" is not a list");
            else
                Transitions(*it);
        }
    }

    // A parameter is written short, "speed": "float", or as an object with "type" and an optional
    // "default"; `type` and `def` point into either form. One with an error is not registered, so
    // conditions that test it report "no parameter" as well.
    void Parameters(const Json& params) {
        if (!params.is_object()) {
            Error("", "\"parameters\" is not an object of names and types");
            return;
        }
        for (auto& [name, spec] : params.items()) {
            std::string item = "parameter " + Quote(name);
            AnimatorParameter p;
            p.name = name;
            const Json* type = &spec;
            const Json* def = nullptr;
            if (spec.is_object()) {
                CheckMembers(spec, item, {"type", "default"});
                auto t = spec.find("type");
                if (t == spec.end()) {
                    Error(item, "no \"type\"");
                    continue;
                }
                type = &*t;
                if (auto d = spec.find("default"); d != spec.end()) def = &*d;
            }
            std::string typeName = type->is_string() ? type->get<std::string>() : "";
            if (typeName == "float")
                p.type = AnimatorParameterType::Float;
            else if (typeName == "bool")
                p.type = AnimatorParameterType::Bool;
            else if (typeName == "int")
                p.type = AnimatorParameterType::Int;
            else if (typeName == "trigger")
                p.type = AnimatorParameterType::Trigger;
            else {
                Error(item, "the type is not one of float, bool, int, trigger");
                continue;
            }
            if (def) {
                // Defaults of all types go into one numeric field: true becomes 1 and false 0. A
                // trigger takes true or false like a bool, so it can start out set.
                bool boolish =
                    p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger;
                if (boolish && def->is_boolean())
                    p.defaultValue = def->get<bool>() ? 1 : 0;
                else if (p.type == AnimatorParameterType::Float && def->is_number())
                    p.defaultValue = def->get<double>();
                else if (p.type == AnimatorParameterType::Int && IsWhole(*def))
                    p.defaultValue = def->get<double>();
                else {
                    Error(item, std::string("the default is not ") + (boolish ? "true or false"
                                                                      : p.type == AnimatorParameterType::Int
                                                                          ? "a whole number of 32 bits"
                                                                          : "a number"));
                    continue;
                }
            }
            g.parameterIndex_[name] = static_cast<int>(g.parameters_.size());
            g.parameters_.push_back(std::move(p));
        }
    }

    // Messages number a state from 1 until its name is known. An entry without a usable name is
    // left out, and so is a repeated one: the first of that name keeps the index.
    void States(const Json& states) {
        for (size_t i = 0; i < states.size(); ++i) {
            const Json& s = states[i];
            std::string item = "state " + std::to_string(i + 1);
            if (!s.is_object()) {
                Error(item, "is not an object");
                continue;
            }
            auto name = s.find("name");
            if (name == s.end() || !name->is_string() || name->get<std::string>().empty()) {
                Error(item, "has no \"name\"");
                continue;
            }
            AnimatorState st;
            st.name = name->get<std::string>();
            item = "state " + Quote(st.name);
            CheckMembers(s, item, {"name", "sheet", "tag", "frames", "fps", "loop"});
            if (g.stateIndex_.count(st.name)) {
                Error(item, "is listed twice");
                continue;
            }
            // Listed even when its clip is broken, so that transitions to it do not add errors.
            g.stateIndex_[st.name] = static_cast<int>(g.states_.size());
            // Clip may return early with the clip half filled. The state is added all the same, so
            // that stateIndex_ and states_ stay in step; the recorded error discards the graph
            // later.
            Clip(s, item, st.clip);
            g.states_.push_back(std::move(st));
        }
    }

    // Fills one clip from a state's members. A problem ends the work at once, as later checks
    // build on earlier ones, except that unknown frame names are all gathered first.
    void Clip(const Json& s, const std::string& item, AnimatorClip& clip) {
        std::string sheetPath = defaultSheet;
        if (auto it = s.find("sheet"); it != s.end()) {
            if (!it->is_string()) return Error(item, "\"sheet\" is not a string");
            sheetPath = it->get<std::string>();
        }
        if (auto it = s.find("loop"); it != s.end()) {
            if (!it->is_boolean()) return Error(item, "\"loop\" is not true or false");
            clip.loop = it->get<bool>();
        }
        double fps = 0;
        if (auto it = s.find("fps"); it != s.end()) {
            if (!it->is_number() || !(it->get<double>() > 0 && it->get<double>() <= kMaxFps))
                return Error(item, "\"fps\" is not a number of frames per second above 0 and up to 1000");
            fps = it->get<double>();
        }
        auto tag = s.find("tag");
        auto frames = s.find("frames");
        // The two sides are equal when both members are missing and when both are there, so
        // exactly one of them has to be given.
        if ((tag == s.end()) == (frames == s.end()))
            return Error(item, "needs either a frame \"tag\" or a list of \"frames\"");
        if (sheetPath.empty()) return Error(item, "names no \"sheet\" (and the graph has none)");
        const SpriteSheet& sheet = Resources::LoadSpriteSheet(sheetPath);
        if (sheet.empty()) return Error(item, "the sheet " + Quote(sheetPath) + " did not load");
        // The clip keeps plain pointers to the sheet and its sprites and owns neither, so the
        // sheet has to stay loaded as long as the graph is played.
        clip.sheet = &sheet;

        if (tag != s.end()) {
            if (!tag->is_string()) return Error(item, "\"tag\" is not a string");
            const FrameTag* t = sheet.Tag(tag->get<std::string>());
            if (!t) {
                std::string have;
                for (const FrameTag& ft : sheet.tags())
                    have += (have.empty() ? "" : ", ") + ft.name;
                return Error(item, "the sheet " + Quote(sheetPath) + " has no frame tag " +
                                       Quote(tag->get<std::string>()) +
                                       (have.empty() ? " (it has none)" : " (it has " + have + ")"));
            }
            // Frame numbers in playing order. For a tag from 2 to 5, forward gives 2 3 4 5,
            // reverse 5 4 3 2 and pingpong 2 3 4 5 4 3. A direction that is neither "reverse" nor
            // "pingpong" plays forward.
            std::vector<int> order;
            if (t->direction == "reverse") {
                for (int f = t->to; f >= t->from; --f)
                    order.push_back(f);
            } else {
                for (int f = t->from; f <= t->to; ++f)
                    order.push_back(f);
                // The way back leaves out both ends: the last frame has just been shown, and the
                // first begins the next pass. A tag of one or two frames thus adds nothing here.
                if (t->direction == "pingpong")
                    for (int f = t->to - 1; f > t->from; --f)
                        order.push_back(f);
            }
            for (int f : order)
                if (const Sprite* sp = sheet.At(static_cast<size_t>(f))) clip.frames.push_back(sp);
        } else {
            if (!frames->is_array() || frames->empty())
                return Error(item, "\"frames\" is not a list of frame names");
            bool ok = true;
            for (const Json& f : *frames) {
                std::string frameName = f.is_string() ? f.get<std::string>() : f.dump();
                const Sprite* sp = sheet.Find(frameName);
                if (!sp) {
                    Error(item, "the sheet " + Quote(sheetPath) + " has no frame " + Quote(frameName));
                    ok = false;
                    continue;
                }
                clip.frames.push_back(sp);
            }
            if (!ok) return;
        }
        if (clip.frames.empty()) return Error(item, "the clip has no frames");
        double t = 0;
        for (const Sprite* sp : clip.frames) {
            // An "fps" overrides the durations in the sheet: at 10 fps each frame lasts 0.1 s,
            // while without one a frame of 150 ms lasts 0.15 s.
            double d = fps > 0 ? 1.0 / fps : sp->durationMs / 1000.0;
            if (d <= 0)
                return Error(item, "frame " + Quote(sp->name) +
                                       " lasts 0 ms in its sheet; give the state an \"fps\"");
            t += d;
            // The running total, so entries rise and the last one is the clip's length: frames of
            // 100, 200 and 100 ms give 0.1, 0.3 and 0.4.
            clip.frameEnds.push_back(t);
        }
        clip.length = t;
    }

    // Gives a state's index, or -1 once the error is recorded. Callers must not index with the -1:
    // they test for it, or drop the transition because `errors` has grown.
    int State(const Json& j, const std::string& item, const char* what) {
        if (!j.is_string()) {
            Error(item, std::string("\"") + what + "\" is not a state name");
            return -1;
        }
        int i = g.StateIndex(j.get<std::string>());
        if (i < 0) Error(item, "no state " + Quote(j.get<std::string>()));
        return i;
    }

    // Transitions go into one list and states hold indices into it, so a transition with several
    // sources is stored once. File order is kept, also within each state's list and any_.
    void Transitions(const Json& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& t = list[i];
            std::string item = "transition " + std::to_string(i + 1);
            if (!t.is_object()) {
                Error(item, "is not an object");
                continue;
            }
            auto from = t.find("from");
            auto to = t.find("to");
            auto Label = [](const Json& j) {
                if (j.is_string()) return j.get<std::string>();
                return j.dump();
            };
            item += " (" + (from != t.end() ? Label(*from) : "?") + " -> " +
                    (to != t.end() ? Label(*to) : "?") + ")";
            size_t before = errors.size();
            CheckMembers(t, item,
                         {"from", "except", "to", "conditions", "hasExitTime", "exitTime", "canInterrupt"});
            if (from == t.end() || to == t.end()) {
                Error(item, "needs \"from\" and \"to\"");
                continue;
            }
            AnimatorTransition tr;
            tr.to = State(*to, item, "to");
            std::vector<int> sources;
            bool any = from->is_string() && from->get<std::string>() == "any";
            if (any) {
                tr.from = -1;
                // One flag per state, by state index. With states Idle, Run, Dead and "except":
                // ["Dead"] it ends as true, true, false. The list of states must be complete by
                // now.
                tr.fromStates.assign(g.states_.size(), true);
                if (auto ex = t.find("except"); ex != t.end()) {
                    if (!ex->is_array()) {
                        Error(item, "\"except\" is not a list of state names");
                    } else {
                        for (const Json& e : *ex)
                            if (int s = State(e, item, "except"); s >= 0)
                                tr.fromStates[static_cast<size_t>(s)] = false;
                    }
                }
            } else {
                if (t.contains("except")) Error(item, "\"except\" goes only with \"from\": \"any\"");
                if (from->is_array()) {
                    if (from->empty()) Error(item, "\"from\" is an empty list");
                    for (const Json& f : *from)
                        sources.push_back(State(f, item, "from"));
                } else {
                    sources.push_back(State(*from, item, "from"));
                }
            }
            if (auto c = t.find("conditions"); c != t.end()) {
                if (!c->is_array())
                    Error(item, "\"conditions\" is not a list");
                else
                    for (size_t k = 0; k < c->size(); ++k)
                        Condition((*c)[k], item + ", condition " + std::to_string(k + 1), tr);
            }
            // Giving an "exitTime" turns the exit time on by itself. There is no upper limit, so
            // 2.5 is accepted.
            if (auto e = t.find("exitTime"); e != t.end()) {
                if (!e->is_number() || e->get<double>() < 0)
                    Error(item, "\"exitTime\" is not a fraction of the clip (0 or more)");
                else
                    tr.exitTime = e->get<double>();
                tr.hasExitTime = true;
            }
            // Read after "exitTime" so that an explicit value has the last word: "exitTime": 0.9
            // with "hasExitTime": false keeps the 0.9 but leaves the exit time off.
            if (auto h = t.find("hasExitTime"); h != t.end()) {
                if (!h->is_boolean())
                    Error(item, "\"hasExitTime\" is not true or false");
                else
                    tr.hasExitTime = h->get<bool>();
            }
            if (auto ci = t.find("canInterrupt"); ci != t.end()) {
                if (!ci->is_boolean())
                    Error(item, "\"canInterrupt\" is not true or false");
                else
                    tr.canInterrupt = ci->get<bool>();
            }
            // A faulty condition is not added, so the list may be empty because of an error
            // already recorded; the size test avoids a second, misleading message.
            if (tr.conditions.empty() && !tr.hasExitTime && errors.size() == before)
                Error(item, "has neither conditions nor an exit time, so it would fire at once");
            // A source of -1 or an empty source list has recorded an error, so neither gets as far
            // as the indexing and sources.front() below.
            if (errors.size() != before) continue;
            int index = static_cast<int>(g.transitions_.size());
            if (any) {
                g.any_.push_back(index);
            } else {
                for (int s : sources)
                    g.states_[static_cast<size_t>(s)].transitions.push_back(index);
                // Holds only the first of several sources; the others are linked through the
                // states' own lists.
                tr.from = sources.front();
            }
            g.transitions_.push_back(std::move(tr));
        }
    }

    // Checks that parameter, op and value fit together, and adds the condition only at the very
    // end, so a faulty one leaves `tr` unchanged.
    void Condition(const Json& c, const std::string& item, AnimatorTransition& tr) {
        if (!c.is_object()) return Error(item, "is not an object");
        CheckMembers(c, item, {"parameter", "op", "value"});
        auto p = c.find("parameter");
        if (p == c.end() || !p->is_string()) return Error(item, "names no \"parameter\"");
        std::string name = p->get<std::string>();
        int index = g.ParameterIndex(name);
        if (index < 0) return Error(item, "no parameter " + Quote(name));
        const AnimatorParameter& param = g.parameters_[static_cast<size_t>(index)];
        std::string kind = std::string("the ") + AnimatorParameterTypeName(param.type) + " " + Quote(name);
        AnimatorCondition cond;
        cond.parameter = index;
        auto op = c.find("op");
        if (op == c.end()) {
            if (param.type != AnimatorParameterType::Trigger)
                return Error(item, "no \"op\" for " + kind + " (use " + OpsFor(param.type) + ")");
            cond.op = AnimatorConditionOp::Trigger;
        } else {
            std::string opName = op->is_string() ? op->get<std::string>() : op->dump();
            bool known = false;
            for (const OpName& o : kOps)
                if (opName == o.name) {
                    cond.op = o.op;
                    known = true;
                }
            if (!known || !OpFits(param.type, cond.op))
                return Error(item, Quote(opName) + " does not apply to " + kind + " (use " +
                                       OpsFor(param.type) + ")");
        }
        auto value = c.find("value");
        // The four comparisons need a number. True, False and Trigger say all by themselves, so a
        // "value" beside them is reported rather than ignored.
        bool needsValue = cond.op == AnimatorConditionOp::Greater || cond.op == AnimatorConditionOp::Less ||
                          cond.op == AnimatorConditionOp::Equals || cond.op == AnimatorConditionOp::NotEquals;
        if (needsValue) {
            if (value == c.end() || !value->is_number())
                return Error(item, "no number \"value\" to compare " + kind + " with");
            if (param.type == AnimatorParameterType::Int && !IsWhole(*value))
                return Error(item, "the \"value\" for " + kind + " is not a whole number of 32 bits");
            cond.value = value->get<double>();
        } else if (value != c.end()) {
            return Error(item, kind + " takes no \"value\"");
        }
        tr.conditions.push_back(cond);
    }
};

int AnimatorGraph::ParameterIndex(const std::string& name) const {
    auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorGraph::StateIndex(const std::string& name) const {
    auto it = stateIndex_.find(name);
    return it == stateIndex_.end() ? -1 : it->second;
}

// `where` names the source in each error line. Null on any error, after all that were gathered
// have been logged, so callers never see a partly read graph.
std::shared_ptr<const AnimatorGraph> AnimatorGraph::FromText(const std::string& text,
                                                             const std::string& where) {
    auto g = std::make_shared<AnimatorGraph>();
    g->where_ = where;
    AnimatorGraphBuilder b{*g, {}, {}};
    try {
        Json root = Json::parse(text);
        b.Build(root);
    } catch (const Json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the tag.
        std::string what = e.what();
        if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        b.errors.push_back("not valid JSON: " + what);
    } catch (const Json::exception& e) {
        // parse_error derives from Json::exception, so its handler has to stand first. This one
        // covers the library's other errors and leaves their tag on.
        b.errors.push_back(e.what());
    }
    if (b.errors.empty()) return g;
    for (const std::string& e : b.errors)
        Log::Error("Animator graph " + where + ": " + e);
    return nullptr;
}

std::shared_ptr<const AnimatorGraph> AnimatorGraph::Load(const std::string& pathIn) {
    auto& cache = Cache();
    // A cached null returns here too, so a broken or missing graph is not searched for and logged
    // again on each request.
    if (auto it = cache.find(pathIn); it != cache.end()) return it->second;
    std::shared_ptr<const AnimatorGraph> graph;
    std::string path = pathIn;
    // The ending is optional: "Wizard.json" becomes "Wizard" and gets it back when the file name
    // is built. The length test keeps a bare ".json" from becoming an empty path.
    if (path.size() > 5 && path.ends_with(".json")) path.resize(path.size() - 5);
    std::string why;
    if (!Resources::IsSafePath(path, &why)) {
        Log::Error("Animator graph " + Quote(pathIn) + " refused: " + why);
    } else if (Resources::roots().empty()) {
        Log::Error("Animator graph " + Quote(path) + " not found: no content folders are set");
    } else {
        std::string looked, file;
        bool refused = false;
        for (const std::string& root : Resources::roots()) {
            fs::path p = fs::path(root) / "animators" / (path + ".json");
            std::error_code ec;
            // With an error_code the test does not throw; a file that cannot be examined counts as
            // missing, and the next folder is tried.
            if (!fs::is_regular_file(p, ec)) {
                looked += (looked.empty() ? "" : ", ") + p.string();
                continue;
            }
            if (!Resources::IsInside(root, p.string())) {
                Log::Error("Animator graph " + Quote(path) + " refused: " + p.string() +
                           " lies outside the content folder " + root);
                // The loop still ends below with `file` set, so a refused file is neither read nor
                // replaced by one of the same name in a later folder.
                refused = true;
            }
            file = p.string();
            break;
        }
        std::string text;
        if (file.empty()) {
            Log::Error("Animator graph " + Quote(path) + " not found (looked for " + looked + ")");
        } else if (refused) {
            // Said above.
        } else if (!ReadText(file, text)) {
            Log::Error("Animator graph " + Quote(path) + " (" + file + "): cannot read the file");
        } else {
            graph = FromText(text, Quote(path) + " (" + file + ")");
        }
    }
    cache[pathIn] = graph;
    return graph;
}

// Graphs in use live on through the shared pointers their animators hold. The next Load of a path
// reads its file again, which also gives a failed one another try.
void AnimatorGraph::ClearCache() {
    Cache().clear();
}

} // namespace qm
