// Reading and writing binding overrides; one of the few files of the input layer that parse JSON.
#include "engine/input/BindingOverrides.h"

#include <nlohmann/json.hpp>

#include <map>
#include <vector>

namespace qm {
namespace {

using Json = nlohmann::json;

// Counted in bytes and tested before parsing, so an oversized text never reaches the JSON parser.
// A text of exactly 65536 bytes still passes.
constexpr std::size_t kMaxText = 64 * 1024;

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// The "Map/Action" key of the JSON. Saving writes it and loading hands it to FindAction, so
// changing its form makes stored overrides fail to load.
std::string FullName(const InputAction& a) {
    return a.Map().Name() + "/" + a.Name();
}

// The devices an action has bindings on, in the order of kinds.
std::vector<DeviceKind> DevicesOf(const InputAction& a) {
    std::vector<DeviceKind> out;
    for (int k = 0; k < kDeviceKindCount; ++k) {
        auto kind = static_cast<DeviceKind>(k);
        if (!a.BindingIndices(kind).empty()) out.push_back(kind);
    }
    return out;
}

// One override that has passed its checks. They are collected first and applied together, so an
// error late in the text can't leave the earlier ones in force.
struct Planned {
    InputAction* action;
    std::size_t index;
    std::string path;
};

} // namespace

// Loading matches paths to bindings by position and count. One overridden binding therefore writes
// the effective paths of all the action's bindings on that device, the untouched ones included.
std::string SaveBindingOverrides(const InputActionAsset& asset) {
    Json root = Json::object();
    for (const InputAction* a : asset.AllActions()) {
        Json devices = Json::object();
        for (DeviceKind kind : DevicesOf(*a)) {
            std::vector<std::size_t> indices = a->BindingIndices(kind);
            bool overridden = false;
            Json paths = Json::array();
            for (std::size_t i : indices) {
                overridden = overridden || !a->Bindings()[i].overridePath.empty();
                paths.push_back(std::string(a->EffectivePath(i)));
            }
            // A device with no override is left out, so its bindings keep following the
            // description if its defaults change later.
            if (overridden) devices[std::string(DeviceName(kind))] = std::move(paths);
        }
        if (!devices.empty()) root[FullName(*a)] = std::move(devices);
    }
    return root.dump();
}

// Ownership is tracked map by map, so two maps may use the same control. One action may also hold
// a control twice; only a second, different action counts as sharing.
bool HasSharedControl(const InputActionAsset& asset, std::string* where) {
    for (const InputActionMap* map : asset.Maps()) {
        std::map<ControlId, const InputAction*> owner;
        for (const InputAction* a : map->Actions()) {
            for (const InputBinding& b : a->Bindings()) {
                // emplace keeps an existing entry, so on a repeat `it` points at the first action
                // that claimed the control.
                auto [it, fresh] = owner.emplace(b.control, a);
                if (!fresh && it->second != a) {
                    if (where)
                        *where = std::string(ControlPath(b.control)) + " drives both " +
                                 FullName(*it->second) + " and " + FullName(*a);
                    return true;
                }
            }
        }
    }
    return false;
}

bool LoadBindingOverrides(InputActionAsset& asset, std::string_view text, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    // Done before any check, so each early failure below leaves the asset at its defaults.
    asset.RemoveAllBindingOverrides();
    if (text.size() > kMaxText) return fail("over " + std::to_string(kMaxText / 1024) + " KiB");
    // The last argument turns exceptions off; malformed text comes back as a discarded value
    // instead of a throw.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) return fail("not JSON");
    if (!root.is_object()) return fail("not a JSON object");

    std::vector<Planned> plan;
    for (const auto& [name, devices] : root.items()) {
        InputAction* action = asset.FindAction(name);
        if (!action) return fail("no action " + Quote(name));
        if (!devices.is_object()) return fail(Quote(name) + " must be an object of devices");
        for (const auto& [deviceName, paths] : devices.items()) {
            std::string where = Quote(name) + " " + Quote(deviceName);
            auto kind = ParseDeviceName(deviceName);
            if (!kind) return fail(where + ": no such device");
            std::vector<std::size_t> indices = action->BindingIndices(*kind);
            if (indices.empty()) return fail(where + ": the action has no binding on that device");
            if (!paths.is_array()) return fail(where + " must be a list of paths");
            // Positions carry the meaning, so the counts must agree: two keyboard bindings need
            // two paths, even when only one differs from its default.
            if (paths.size() != indices.size())
                return fail(where + ": " + std::to_string(paths.size()) + " paths for " +
                            std::to_string(indices.size()) + " bindings");
            for (std::size_t k = 0; k < indices.size(); ++k) {
                const Json& p = paths[k];
                if (!p.is_string()) return fail(where + ": paths must be strings");
                std::string path = p.get<std::string>();
                auto control = FindControl(path);
                if (!control) return fail(where + ": unknown control " + Quote(path));
                // Overrides were removed at the top and the plan is not applied yet, so this is
                // read with no override in force.
                ControlId original = action->Bindings()[indices[k]].control;
                // A replacement must stay on the device it is listed under and be of the same
                // control type as the binding it replaces.
                if (ControlDevice(*control) != *kind || ControlTypeOf(*control) != ControlTypeOf(original))
                    return fail(where + ": " + Quote(path) + " cannot stand for " +
                                Quote(action->Bindings()[indices[k]].path));
                plan.push_back({action, indices[k], std::move(path)});
            }
        }
    }
    // Measured on the defaults. If the description itself shares a control within a map, the later
    // check is skipped, since otherwise even a harmless override would be refused.
    bool sharedBefore = HasSharedControl(asset);
    for (const Planned& p : plan)
        p.action->ApplyBindingOverride(p.index, p.path);
    std::string shared;
    // Tested only once the whole plan is applied, so two actions may swap keys. With Jump going
    // from S to D and Attack from D to S, a check after the first step would see D driving both.
    if (!sharedBefore && HasSharedControl(asset, &shared)) {
        asset.RemoveAllBindingOverrides();
        return fail(shared);
    }
    return true;
}

} // namespace qm
