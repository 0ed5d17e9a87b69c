/*
 * Writes one stored setting into a label at Start, formatted by its type, then removes itself, so
 * later changes to the setting do not reach the label through it.
 */
#include "ui/StoredSettingText.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Reflector.h"
#include "platform/ui/Text.h"

namespace pg {

void StoredSettingText::Reflect(Reflector<StoredSettingText>& r) {
    r.Field("settingKey", &StoredSettingText::settingKey);
    r.Field("text", &StoredSettingText::text);
    r.Field("type", &StoredSettingText::type);
}

// Tries one to nine significant digits and keeps the first text that reads back as the same float.
// 0.1f stops at "0.1", while 0.25f fails with one digit and stops at "0.25". Nine digits are
// enough for any finite float; a NaN never compares equal, so it simply runs the loop out.
std::string StoredSettingText::FloatText(float value) {
    char buffer[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

void StoredSettingText::Start() {
    StoredSettings& settings = Engine::instance->settings();
    if (Text* label = text.get()) {
        switch (type) {
            case StoredSettingType::Int:
                label->text = std::to_string(settings.GetInt(settingKey));
                break;
            case StoredSettingType::Float:
                label->text = FloatText(settings.GetFloat(settingKey));
                break;
            case StoredSettingType::String: {
                std::string stored = settings.GetString(settingKey);
                // Checked before the label is touched, so an oversized string leaves the authored
                // text in place.
                if (stored.size() <= kMaxTextBytes) {
                    label->text = std::move(stored);
                } else {
                    Log::Warning("StoredSettingText: the stored \"" + settingKey + "\" is " +
                                 std::to_string(stored.size()) + " bytes, over " +
                                 std::to_string(kMaxTextBytes) + "; the label keeps its text");
                }
                break;
            }
        }
    }
    // Destroys this component, not its object, and does so even when no label is set.
    Object::Destroy(this);
}

}  // namespace pg
