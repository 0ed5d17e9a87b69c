/*
 * Keeps one process-wide list of UI sources and turns it into a draw order. Sources enter through
 * Register and leave through Unregister or their destructor. InDrawOrder sorts the top-level ones,
 * then Emit places each source's children behind it.
 */
#include "platform/render/UiDrawSource.h"

#include <algorithm>

namespace pg {

uint64_t UiDrawSource::pass_ = 0;

namespace {
std::vector<UiDrawSource*>& Sources() {
    static std::vector<UiDrawSource*> sources;
    return sources;
}

bool IsRegistered(const UiDrawSource* source) {
    const auto& s = Sources();
    return std::find(s.begin(), s.end(), source) != s.end();
}

// The source itself, then the sources drawn as part of it, in registration order.
void Emit(UiDrawSource* source, std::vector<UiDrawSource*>& out) {
    out.push_back(source);
    for (UiDrawSource* child : Sources()) {
        // Recursion puts a whole subtree before the next sibling: A, B and then A's child C,
        // registered in that order, come out as A, C, B.
        if (child->uiParentSource() == source) Emit(child, out);
    }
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

std::vector<UiDrawSource*> UiDrawSource::InDrawOrder() {
    std::vector<UiDrawSource*> tops;
    for (UiDrawSource* s : Sources()) {
        // A child whose parent is not drawing stands on its own.
        const UiDrawSource* parent = s->uiParentSource();
        if (!parent || !IsRegistered(parent)) tops.push_back(s);
    }
    // Only top-level sources are compared; a child's own order is not consulted. Stability keeps
    // registration order among equals.
    std::stable_sort(tops.begin(), tops.end(), [](const UiDrawSource* a, const UiDrawSource* b) {
        return a->uiSortingOrder() < b->uiSortingOrder();
    });
    std::vector<UiDrawSource*> out;
    out.reserve(Sources().size());
    for (UiDrawSource* s : tops)
        Emit(s, out);
    return out;
}

}  // namespace pg
