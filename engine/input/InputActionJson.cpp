// Loading input-action descriptions. The only file of the action system that parses JSON.
#include "engine/input/InputAction.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>

namespace qm {
namespace {

using Json = nlohmann::json;

// Thrown by the helpers below from any depth of Build and caught in FromJson, which turns it into
// a null result and an error text.
struct LoadError {
    std::string message;
};

// The place is left out for faults of the root object. Elsewhere the text reads like: maps[0]
// "Gameplay": missing "id".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw LoadError{where.empty() ? what : where + ": " + what};
}

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Rejects members outside the list, so a misspelled optional member such as "group" is reported
// instead of being silently ignored.
void CheckKeys(const Json& object, const std::string& where, std::initializer_list<std::string_view> known) {
    for (const auto& item : object.items()) {
        bool ok = false;
        for (std::string_view k : known)
            ok = ok || item.key() == k;
        if (!ok) Fail(where, "unknown member " + Quote(item.key()));
    }
}

// An optional member that is absent gives the same empty string as one written as "". A member of
// another type fails even when it is optional.
std::string String(const Json& object, const std::string& where, const char* key, bool required,
                   bool allowEmpty = true) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) Fail(where, std::string("missing ") + Quote(key));
        return "";
    }
    if (!it->is_string()) Fail(where, Quote(key) + " must be a string");
    std::string s = it->get<std::string>();
    if (!allowEmpty && s.empty()) Fail(where, Quote(key) + " must not be empty");
    return s;
}

bool Bool(const Json& object, const std::string& where, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    if (!it->is_boolean()) Fail(where, Quote(key) + " must be true or false");
    return it->get<bool>();
}

// Returns a reference into the document, so the document must outlive its use.
const Json& Array(const Json& object, const std::string& where, const char* key, bool required) {
    // Static, so that the reference returned for an absent optional array stays valid after the
    // call.
    static const Json kEmpty = Json::array();
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) Fail(where, std::string("missing ") + Quote(key));
        return kEmpty;
    }
    if (!it->is_array()) Fail(where, Quote(key) + " must be an array");
    return *it;
}

// The member may be present as long as it is an empty string, which is how a description says that
// it uses none.
void NotSupported(const Json& object, const std::string& where, const char* key, const char* what) {
    if (!String(object, where, key, false).empty()) Fail(where, std::string(what) + " are not supported");
}

// Empty pieces are dropped: "Pad;;Keys" gives "Pad" and "Keys", and "" gives no groups. Spaces are
// kept, and BindingCounts compares whole names, so "Pad; Keys" yields " Keys", which does not
// match a mask of "Keys".
std::vector<std::string> SplitGroups(const std::string& groups) {
    std::vector<std::string> out;
    std::string current;
    std::istringstream in(groups);
    while (std::getline(in, current, ';')) {
        if (!current.empty()) out.push_back(current);
    }
    return out;
}

// Walks the document in order and fails at the first fault; the half-built asset is then freed as
// the exception passes. The asset copies the strings it needs, so the document can go afterwards.
std::unique_ptr<InputActionAsset> Build(const Json& root) {
    if (!root.is_object()) Fail("", "the description must be a JSON object");
    CheckKeys(root, "", {"name", "maps", "controlSchemes"});
    auto asset = std::make_unique<InputActionAsset>(String(root, "", "name", true));

    // One table serves maps, actions and bindings alike, so an action may not reuse the id of a
    // map or of a binding in another map.
    std::map<std::string, std::string> ids; // id -> where it was first seen
    auto claimId = [&](const std::string& id, const std::string& where) {
        auto [it, inserted] = ids.emplace(id, where);
        if (!inserted) Fail(where, "duplicate id " + Quote(id) + " (also used by " + it->second + ")");
    };

    const Json& maps = Array(root, "", "maps", true);
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const Json& mj = maps[m];
        std::string mwhere = "maps[" + std::to_string(m) + "]";
        if (!mj.is_object()) Fail(mwhere, "must be an object");
        // The name is read before the other checks so that later messages can show it beside the
        // index.
        std::string mname = String(mj, mwhere, "name", true, false);
        mwhere += " " + Quote(mname);
        CheckKeys(mj, mwhere, {"name", "id", "actions", "bindings"});
        // FindMap returns the first match, so a second map of the same name could not be reached
        // by name.
        if (asset->FindMap(mname) != nullptr) Fail(mwhere, "a second map named " + Quote(mname));
        std::string mid = String(mj, mwhere, "id", true, false);
        claimId(mid, mwhere);
        InputActionMap& map = asset->AddMap(mname, mid);

        // Actions are built before bindings, because a binding is checked against the actions
        // already in its map. The order of the two members in the text does not matter.
        const Json& actions = Array(mj, mwhere, "actions", true);
        for (std::size_t a = 0; a < actions.size(); ++a) {
            const Json& aj = actions[a];
            std::string awhere = mwhere + " actions[" + std::to_string(a) + "]";
            if (!aj.is_object()) Fail(awhere, "must be an object");
            std::string aname = String(aj, awhere, "name", true, false);
            awhere += " " + Quote(aname);
            CheckKeys(aj, awhere,
                      {"name", "type", "id", "expectedControlType", "processors", "interactions",
                       "initialStateCheck"});
            if (map.FindAction(aname) != nullptr) Fail(awhere, "a second action named " + Quote(aname));
            std::string type = String(aj, awhere, "type", true);
            InputActionType actionType = InputActionType::Button;
            if (type == "Button") {
                actionType = InputActionType::Button;
            } else if (type == "Value") {
                actionType = InputActionType::Value;
            } else {
                // Fail does not return, so the Button default above is never used for an unknown
                // type.
                Fail(awhere, "type " + Quote(type) + " is not supported (Button or Value)");
            }
            std::string aid = String(aj, awhere, "id", true, false);
            claimId(aid, awhere);
            NotSupported(aj, awhere, "processors", "processors");
            NotSupported(aj, awhere, "interactions", "interactions");
            // Written as false, the member is accepted and has no effect.
            if (Bool(aj, awhere, "initialStateCheck")) Fail(awhere, "initialStateCheck is not supported");
            map.AddAction(aname, aid, actionType, String(aj, awhere, "expectedControlType", false));
        }

        const Json& bindings = Array(mj, mwhere, "bindings", true);
        for (std::size_t b = 0; b < bindings.size(); ++b) {
            const Json& bj = bindings[b];
            std::string bwhere = mwhere + " bindings[" + std::to_string(b) + "]";
            if (!bj.is_object()) Fail(bwhere, "must be an object");
            CheckKeys(bj, bwhere,
                      {"name", "id", "path", "interactions", "processors", "groups", "action", "isComposite",
                       "isPartOfComposite"});
            InputBinding binding;
            binding.name = String(bj, bwhere, "name", false);
            binding.id = String(bj, bwhere, "id", true, false);
            claimId(binding.id, bwhere);
            binding.path = String(bj, bwhere, "path", true, false);
            // Looked up here rather than left to AddBinding, which could only answer false; this
            // way the message names the path and the place.
            auto control = FindControl(binding.path);
            if (!control) Fail(bwhere, "unknown control path " + Quote(binding.path));
            binding.control = *control;
            binding.action = String(bj, bwhere, "action", true, false);
            if (map.FindAction(binding.action) == nullptr) {
                Fail(bwhere, "action " + Quote(binding.action) + " is not in map " + Quote(mname));
            }
            NotSupported(bj, bwhere, "interactions", "interactions");
            NotSupported(bj, bwhere, "processors", "processors");
            if (Bool(bj, bwhere, "isComposite") || Bool(bj, bwhere, "isPartOfComposite")) {
                Fail(bwhere, "composite bindings are not supported");
            }
            binding.groups = SplitGroups(String(bj, bwhere, "groups", false));
            // The result can be ignored: the control is known and the action was found above, and
            // those are the reasons AddBinding has for refusing. No action is enabled yet, so
            // nothing is registered with an input system.
            map.AddBinding(std::move(binding));
        }
    }

    // Optional, unlike "maps". Only the name of a scheme is kept; "bindingGroup" and "devices" are
    // allowed but their contents are not looked at.
    const Json& schemes = Array(root, "", "controlSchemes", false);
    for (std::size_t s = 0; s < schemes.size(); ++s) {
        std::string swhere = "controlSchemes[" + std::to_string(s) + "]";
        if (!schemes[s].is_object()) Fail(swhere, "must be an object");
        CheckKeys(schemes[s], swhere, {"name", "bindingGroup", "devices"});
        asset->AddControlScheme(String(schemes[s], swhere, "name", true, false));
    }
    return asset;
}

} // namespace

// Parsing and building fail with different exception types, so each has its own try block. The
// error text is written only on failure and keeps its old content on success.
std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text, std::string* error) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // A syntax error, or a number too large for a double (1e400).
        std::string what = e.what();
        auto bracket = what.find("] ");
        if (what.rfind("[json.exception", 0) == 0 && bracket != std::string::npos)
            what = what.substr(bracket + 2);
        if (error != nullptr) *error = "not valid JSON: " + what;
        return nullptr;
    }
    try {
        return Build(root);
    } catch (const LoadError& e) {
        if (error != nullptr) *error = e.message;
        return nullptr;
    }
}

std::unique_ptr<InputActionAsset> InputActionAsset::FromFile(const std::string& path, std::string* error) {
    // Binary mode hands the bytes to the parser as they are, without line-end translation on
    // Windows.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) *error = path + ": cannot open the file";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string inner;
    // An empty file arrives as empty text and is reported as not valid JSON. The message goes to a
    // local string first, so the path can be put before it and a null error pointer needs no
    // special case.
    auto asset = FromJson(text.str(), &inner);
    if (!asset && error != nullptr) *error = path + ": " + inner;
    return asset;
}

} // namespace qm
