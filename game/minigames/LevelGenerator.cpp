/*
 * Builds a course as a row of prefab copies and remembers them in builtSections for later removal.
 * GenerateLevels only appends to that list, so DestroyOldLevel has to run first, or the old course
 * stays in the world under the new one. lastSectionBuilt outlives both calls, which carries the
 * no-repeat rule over to the next course.
 */
#include "game/minigames/LevelGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

void LevelGenerator::VisitFields(qm::FieldVisitor& v) {
    v.Field("endSection", endSection);
    v.Field("lastSectionBuilt", lastSectionBuilt);
}

float LevelGenerator::FinishX(int levelLength) const {
    return transform().position().x + static_cast<float>(levelLength) * SectionWidth;
}

void LevelGenerator::GenerateLevels(int levelLength) {
    const int count = static_cast<int>(levelSections.size());
    // With a single template the redraw loop below would never end once that template had been
    // placed.
    if (count < 2) {
        qm::Log::Error("LevelGenerator \"" + gameObject()->name() +
                       "\" needs two section templates or more, has " + std::to_string(count));
        return;
    }
    const qm::Vec3 origin = transform().position();
    const float rotation = transform().rotation();
    // The extra pass at i == levelLength places the finish: with 3 sections it lands 90 units
    // right, where FinishX puts it.
    for (int i = 0; i <= levelLength; ++i) {
        const qm::Prefab* section = &endSection;
        if (i < levelLength) {
            int pick = qm::Random::Range(0, count);
            while (pick == lastSectionBuilt)
                pick = qm::Random::Range(0, count);
            lastSectionBuilt = pick;
            section = &levelSections[static_cast<size_t>(pick)];
        }
        const qm::Vec3 at = origin + qm::Vec3{static_cast<float>(i) * SectionWidth, 0, 0};
        if (qm::GameObject* built = world().Instantiate(*section, {at.x, at.y, 0}, rotation))
            builtSections.emplace_back(built);
    }
}

void LevelGenerator::DestroyOldLevel() {
    for (qm::Ref<qm::GameObject>& s : builtSections)
        if (qm::GameObject* go = s.get()) world().Destroy(go);
    builtSections.clear();
}
