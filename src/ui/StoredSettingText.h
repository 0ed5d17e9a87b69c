#pragma once
#include <cstddef>
#include <string>

#include "platform/core/Core.h"

namespace pg {

class Text;

// Writes a stored setting into a label once, then leaves: the label keeps that text.
class StoredSettingText : public Component {
    PG_COMPONENT(StoredSettingText)
public:
    enum class StoredSettingType { Int = 0, Float = 1, String = 2 };
    PG_ENUM_NAMES(StoredSettingType, StoredSettingType::Int, StoredSettingType::Float,
                  StoredSettingType::String)

    static void Reflect(Reflector<StoredSettingText>& r);

    void Start() override;

    std::string settingKey;
    Ref<Text> text;
    StoredSettingType type = StoredSettingType::Int;

    // A stored text longer than this is no label's: it is left out with a warning, as laying
    // out a megabyte of text stalls the frame that shows it.
    static constexpr size_t kMaxTextBytes = 256;

    // A float as the game prints numbers: shortest form that reads back the same ("2.5").
    static std::string FloatText(float value);
};

}  // namespace pg
