#include "platform/render/UiDrawSource.h"

#include <algorithm>

namespace pg {

namespace {
std::vector<UiDrawSource*>& Sources() {
    static std::vector<UiDrawSource*> sources;
    return sources;
}
}  // namespace

UiDrawSource::~UiDrawSource() {
    Unregister(this);
}

void UiDrawSource::Register(UiDrawSource* source) {
    auto& s = Sources();
    if (std::find(s.begin(), s.end(), source) == s.end()) s.push_back(source);
}

void UiDrawSource::Unregister(UiDrawSource* source) {
    auto& s = Sources();
    s.erase(std::remove(s.begin(), s.end(), source), s.end());
}

const std::vector<UiDrawSource*>& UiDrawSource::All() {
    return Sources();
}

}  // namespace pg
