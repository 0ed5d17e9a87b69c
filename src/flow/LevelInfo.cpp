#include "flow/LevelInfo.h"

#include "platform/core/Reflector.h"
#include "platform/ui/Text.h"
#include "util/StringTable.h"

namespace pg {

void LevelInfo::Reflect(Reflector<LevelInfo>& r) {
    r.Field("title", &LevelInfo::title);
    r.Field("hint", &LevelInfo::hint);
}

void LevelInfoText::Reflect(Reflector<LevelInfoText>& r) {
    r.Field("text", &LevelInfoText::text);
}

std::string LevelInfoText::Lines(const LevelInfo& info) {
    if (info.title.empty()) return "";
    // Each part through the table: the level data stays English.
    const std::string title = StringTable::Tr(info.title);
    return info.hint.empty() ? title : title + StringTable::Tr(": ") + StringTable::Tr(info.hint);
}

void LevelInfoText::Update() {
    Text* t = text.get();
    if (!t) return;
    // The level loads behind the start screen a few frames after it shows.
    const LevelInfo* info = FindObjectOfType<LevelInfo>();
    const std::string lines = info ? Lines(*info) : std::string();
    if (t->text != lines) t->text = lines;
}

}  // namespace pg
