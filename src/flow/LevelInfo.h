#pragma once
#include <string>

#include "platform/core/Core.h"

namespace pg {

class Text;

// A level's own name and hint, as its scene carries them ("Flamingo", "stand on one leg").
class LevelInfo : public Component {
    PG_COMPONENT(LevelInfo)
public:
    static void Reflect(Reflector<LevelInfo>& r);
    std::string title;
    std::string hint;
};

// The start screen's line under the level number: the loaded level's name and hint, on one
// line so it stays clear of the character's head below it.
class LevelInfoText : public Component {
    PG_COMPONENT(LevelInfoText)
public:
    static void Reflect(Reflector<LevelInfoText>& r);
    void Update() override;
    // The line shown for a level (empty without a name).
    static std::string Lines(const LevelInfo& info);
    Ref<Text> text;
};

}  // namespace pg
