/*
 * Turns a position and a scene name into a key and keeps a flag under it. Asking and marking must
 * use the same position, or they name different entries.
 */
#include "game/level/PerObjectKey.h"

#include <cstdio>

#include "engine/store/KeyValueStore.h"

std::string KeyNumberText(float v) {
    if (v == 0) v = 0; // -0 reads as 0
    char text[32];
    // 1234567.75 is written as 1234568, so positions that differ only beyond seven digits share a
    // key.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(v));
    return text;
}

std::string PerObjectKey(std::string_view prefix, qm::Vec3 position, std::string_view scene) {
    std::string key(prefix);
    key += KeyNumberText(position.x);
    key += '_';
    key += KeyNumberText(position.y);
    key += '_';
    key += scene;
    return key;
}

bool PerObjectTaken(const std::string& key) {
    return qm::Store().GetInt(key, 0) == 1;
}

void MarkPerObjectTaken(const std::string& key) {
    qm::Store().SetInt(key, 1);
}
