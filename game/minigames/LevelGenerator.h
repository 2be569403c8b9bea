#pragma once
// Lays out the circus chase's course: sections 30 units wide side by side from the
// generator's place, drawn at random from its templates so that no template follows
// itself (not even from the end of one course to the start of the next), and the finish
// after the last; and clears the course again.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

class LevelGenerator : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(LevelGenerator)
    static constexpr float SectionWidth = 30;
    // What lastSectionBuilt holds before the first section is chosen.
    static constexpr int NoSection = 999;

    // The sections to choose from (at least two, or one would follow itself).
    std::vector<qm::Prefab> levelSections;
    qm::Prefab endSection;
    std::vector<qm::Ref<qm::GameObject>> builtSections;
    int lastSectionBuilt = NoSection;

    // levelLength sections at 0, 30, 60 ... units right of the generator, the finish at
    // levelLength × 30.
    void GenerateLevels(int levelLength);
    void DestroyOldLevel();
    // Where the finish of a course of that many sections begins (the course's end).
    float FinishX(int levelLength) const;

    void VisitFields(qm::FieldVisitor& v) override;
};
