#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/LevelLayout.h"
#include "platform/core/Core.h"

namespace pg {

// Builds a level's obstacle course on its first frame: a long ground with obstacles at random
// gaps, kept in the stored settings so another attempt at the same level number meets the
// same course. The obstacles are placed in world space and then hung under the ground's
// parent, so a ground on a moving course carries them along.
class LevelGenerator : public Component {
    PG_COMPONENT(LevelGenerator)
public:
    static void Reflect(Reflector<LevelGenerator>& r);

    bool forceGenerate = false;
    Ref<GameObject> ground;
    std::vector<TemplateRef> obstacleTemplates;
    std::string generatedLevelCode;
    std::string generatedObstaclePositions;

    static constexpr float kGeneratedGroundLength = 100.0f;
    // The course as drawn: the first obstacle at kFirstZ, clear of the start zone; each next
    // one kStep on, up to 7 further or up to a level/7.5 closer (20 at most); none within
    // kEndMargin of the ground's far end. A stored layout is held to the same bounds.
    static constexpr float kFirstZ = 65.0f;
    static constexpr float kStep = 60.0f;
    static constexpr float kEndMargin = 20.0f;
    // A stored ground longer than the generator's own, or too short to stand on, is not one
    // of its courses.
    static constexpr float kMinGroundLength = 1.0f;

    void Start() override;

    // The obstacles placed by this generator, in placement order.
    const std::vector<Ref<GameObject>>& placed() const { return placed_; }

private:
    bool StoredLayoutUsable(int level);
    bool LoadStoredLayout(int level);
    void Generate(int level);
    // The bounds of level's courses on the ground as it now is. The most entries a stored
    // layout may have is what this level's template lets the generator draw: as many as fit
    // between kFirstZ and the end margin at the closest spacing its draws allow (2 on the
    // 3-times ground of levels 21, 24 and 26; 3 from level 150 on).
    LevelLayout::Bounds CourseBounds(int level) const;
    static float CloserBy(int level);
    void SetGroundLength(float length);
    float EndZ() const;
    void Place(int templateIndex, float z);
    float Draw(float lo, float hi);
    int DrawIndex(int count);

    // Each course draws from a stream of its own, seeded by the run's seed and its level, so
    // a level's course does not depend on what the run drew before it.
    Random random_;
    std::vector<Ref<GameObject>> placed_;
};

}  // namespace pg
