/*
 * Start settles the level number, then either replays the layout held in the settings or draws a
 * new one and stores it. Both ways size the ground first, because the far limit of the course is
 * measured from it, and both hand each obstacle to Place. A stored layout is parsed whole before
 * its first obstacle is placed, so a rejected one leaves only the ground's length changed, and
 * Generate sets that again.
 */
#include "level/LevelGenerator.h"

#include <algorithm>
#include <cmath>

#include "flow/GameController.h"
#include "flow/SettingKeys.h"
#include "platform/core/Reflector.h"
#include "progress/ScoreManager.h"

namespace pg {

void LevelGenerator::Reflect(Reflector<LevelGenerator>& r) {
    r.Field("forceGenerate", &LevelGenerator::forceGenerate);
    r.Field("ground", &LevelGenerator::ground);
    r.Field("obstacleTemplates", &LevelGenerator::obstacleTemplates);
    r.Field("generatedLevelCode", &LevelGenerator::generatedLevelCode);
    r.Field("generatedObstaclePositions", &LevelGenerator::generatedObstaclePositions);
}

void LevelGenerator::Start() {
    StoredSettings& settings = Engine::instance->settings();
    // With doNotInitialize set, the level played is the one the stored layout was made for, held
    // to 1..kMaxLevel.
    if (GameController::instance && GameController::instance->doNotInitialize)
        ScoreManager::level =
            settings.GetInt(SettingKeys::kGeneratedLevel, 1, SettingKeys::kMaxLevel);
    const int level = ScoreManager::level;
    // Forcing passes over the stored layout, and Generate then overwrites it.
    if (forceGenerate) {
        Log::Error("Force Generate is on, it should be off before building");
    } else if (StoredLayoutUsable(level) && LoadStoredLayout(level)) {
        return;
    }
    Generate(level);
}

// A quick test that a layout for this level is there at all; LoadStoredLayout checks the values
// themselves.
bool LevelGenerator::StoredLayoutUsable(int level) {
    StoredSettings& settings = Engine::instance->settings();
    return settings.GetInt(SettingKeys::kGeneratedLevel) == level &&
           settings.GetString(SettingKeys::kLevelObstacles).size() >= 2 &&
           settings.GetString(SettingKeys::kLevelPositions).size() >= 2 &&
           settings.GetFloat(SettingKeys::kLevelGroundLength) > 1.0f;
}

bool LevelGenerator::LoadStoredLayout(int level) {
    StoredSettings& settings = Engine::instance->settings();
    const std::string discarded = "LevelGenerator on '" + name() + "': stored layout discarded, ";
    const float length = settings.GetFloat(SettingKeys::kLevelGroundLength);
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(length >= kMinGroundLength && length <= kGeneratedGroundLength)) {
        Log::Warning(discarded + "\"" + std::string(SettingKeys::kLevelGroundLength) + "\" " +
                     LevelLayout::FormatFloat(length) + " is outside " +
                     LevelLayout::FormatFloat(kMinGroundLength) + " to " +
                     LevelLayout::FormatFloat(kGeneratedGroundLength) + "; generating a new one");
        return false;
    }
    // Must come before CourseBounds, which reads the ground's scale and position through EndZ.
    SetGroundLength(length);
    std::string problem;
    auto entries = LevelLayout::Parse(settings.GetString(SettingKeys::kLevelObstacles),
                                      settings.GetString(SettingKeys::kLevelPositions),
                                      static_cast<int>(obstacleTemplates.size()),
                                      CourseBounds(level), problem);
    // Another build's templates or course, or a damaged store: a fresh course beats a wrong one.
    if (!entries) {
        Log::Warning(discarded + problem + "; generating a new one");
        return false;
    }
    for (const auto& e : *entries)
        Place(e.templateIndex, e.z);
    return true;
}

// Level 30 gives 4; from level 150 on the result stays at 20.
float LevelGenerator::CloserBy(int level) {
    return std::clamp(static_cast<float>(level) / 7.5f, 0.0f, 20.0f);
}

LevelLayout::Bounds LevelGenerator::CourseBounds(int level) const {
    LevelLayout::Bounds b;
    b.firstZ = kFirstZ;
    b.endZ = EndZ() - kEndMargin;
    // The draws' own sums round: a stored gap may fall short of the drawn one by an ulp or two.
    b.minGap = kStep - CloserBy(level) - 1e-3f;
    // The closest gap stays near 40 or above, so the division never meets zero. With endZ 154.04
    // at level 150, 89.04 / 39.999 gives 2, plus the first obstacle makes 3. A course ending
    // before firstZ allows none, which also keeps a negative number out of the cast.
    b.maxEntries = b.endZ > b.firstZ ? static_cast<size_t>((b.endZ - b.firstZ) / b.minGap) + 1 : 0;
    return b;
}

void LevelGenerator::Generate(int level) {
    generatedLevelCode.clear();
    generatedObstaclePositions.clear();
    SetGroundLength(kGeneratedGroundLength);
    const float endZ = EndZ();
    const int count = static_cast<int>(obstacleTemplates.size());
    if (count == 0) Log::Warning("LevelGenerator on '" + name() + "': no obstacle templates");
    const float lo = -CloserBy(level);
    random_.Seed(Random::Mix(Engine::instance->random().seed(), static_cast<uint64_t>(level)));
    // At level 30 each step is 60 plus a draw from -4 to 7, so 56 to 67. The test on count keeps
    // Place from indexing an empty template list.
    for (float z = kFirstZ; count > 0 && z < endZ - kEndMargin; z += Draw(lo, 7.0f) + kStep) {
        int i = DrawIndex(count);
        Place(i, z);
        LevelLayout::Append(generatedLevelCode, generatedObstaclePositions, i, z);
    }
    StoredSettings& settings = Engine::instance->settings();
    // The four values describe one course and are read back as a set, so they are written in one
    // batch.
    StoredSettings::Batch batch(settings);
    settings.SetString(SettingKeys::kLevelObstacles, generatedLevelCode);
    settings.SetString(SettingKeys::kLevelPositions, generatedObstaclePositions);
    settings.SetFloat(SettingKeys::kLevelGroundLength, kGeneratedGroundLength);
    settings.SetInt(SettingKeys::kGeneratedLevel, level);
    batch.Commit();
}

float LevelGenerator::Draw(float lo, float hi) {
    return lo + random_.Value() * (hi - lo);
}

// A single template takes no number from the stream.
int LevelGenerator::DrawIndex(int count) {
    if (count <= 1) return 0;
    return static_cast<int>(random_.Index(static_cast<size_t>(count)));
}

// The mesh is 10 units long at scale 1, so a length of 100 needs scale 10. Under an unscaled
// parent the centre then lies at 25 and the near edge at -25, where it stays for any length.
void LevelGenerator::SetGroundLength(float length) {
    GameObject* g = ground.get();
    if (!g) return;
    Transform* t = g->transform();
    Vec3 s = t->localScale();
    t->SetLocalScale({s.x, s.y, length / 10.0f});
    Vec3 p = t->position();
    t->SetPosition({p.x, p.y, length * 0.5f - 25.0f});
}

// The world scale counts, so a scaled parent lengthens the course: a centre at 25 with a z scale
// of 30 ends at 25 + 150 - 0.96 = 174.04. Without a ground the result is 0, which lies before
// kFirstZ, so no obstacle is drawn.
float LevelGenerator::EndZ() const {
    GameObject* g = ground.get();
    if (!g) return 0.0f;
    // 0.96 short of the far edge of the 10-unit mesh.
    return g->transform()->position().z + (g->transform()->lossyScale().z * 5.0f - 0.96f);
}

// The index must lie within obstacleTemplates; DrawIndex and the template count given to Parse see
// to that. Height, sideways place and rotation come from the template, and only z from the layout.
void LevelGenerator::Place(int templateIndex, float z) {
    GameObject* prototype = obstacleTemplates[static_cast<size_t>(templateIndex)].get();
    if (!prototype) {
        Log::Warning("LevelGenerator on '" + name() + "': obstacle template " +
                     std::to_string(templateIndex) + " is missing");
        return;
    }
    Transform* t = prototype->transform();
    Vec3 at = t->position();
    at.z = z;
    GameObject* copy = Object::Instantiate(prototype, at, t->rotation());
    // The course is wherever its ground is: on a ground that rides a moving course the
    // obstacles ride along, keeping the place they were given.
    GameObject* g = ground.get();
    if (copy && g && g->transform()->parent())
        copy->transform()->SetParent(g->transform()->parent());
    // A missing template returned earlier and adds nothing here, so placed() can be shorter than
    // the layout.
    placed_.push_back(copy);
}

}  // namespace pg
