/*
 * Turns a step's contact points into enter events. Each step runs BeginStep, then Add for its
 * contact points, then EndStep, which sorts the points, merges those of one pair and compares the
 * pairs with previous_.
 */
#include "platform/physics/ContactPairs.h"

#include <algorithm>

namespace pg {

void ContactPairs::BeginStep() {
    current_.clear();
}

void ContactPairs::Add(ColliderId a, ColliderId b, bool trigger, float distance, const Vec3& point,
                       const Vec3& normal) {
    uint64_t ka = Key(a), kb = Key(b);
    if (ka == kb) return;
    Entry e;
    // Triggers have to overlap, while solid pairs may enter across a small gap: at distance 0.005
    // a solid pair touches and a trigger pair does not.
    e.touching = distance < (trigger ? 0.0f : kEnterDistance);
    e.contact.trigger = trigger;
    e.contact.point = point;
    e.contact.distance = distance;
    if (ka < kb) {
        e.ka = ka, e.kb = kb;
        e.contact.a = a, e.contact.b = b;
        e.contact.normal = normal;
    } else {
        e.ka = kb, e.kb = ka;
        e.contact.a = b, e.contact.b = a;
        // Swapping the sides reverses the normal, so it still points from b towards a.
        e.contact.normal = -normal;
    }
    current_.push_back(e);
}

const std::vector<ContactPairs::Contact>& ContactPairs::EndStep() {
    // Deepest point first within a pair, so the merged entry keeps the best contact.
    std::sort(current_.begin(), current_.end(), [](const Entry& x, const Entry& y) {
        if (x.ka != y.ka) return x.ka < y.ka;
        if (x.kb != y.kb) return x.kb < y.kb;
        return x.contact.distance < y.contact.distance;
    });
    enters_.clear();
    std::vector<std::pair<uint64_t, uint64_t>> next;
    next.reserve(current_.size());
    for (size_t i = 0; i < current_.size();) {
        const Entry& first = current_[i];
        bool touching = false;
        size_t j = i;
        for (; j < current_.size() && current_[j].ka == first.ka && current_[j].kb == first.kb;
             ++j) {
            touching = touching || current_[j].touching;
        }
        auto key = std::make_pair(first.ka, first.kb);
        // The search needs previous_ sorted; it is, because its keys were pushed in the sorted
        // order of current_.
        bool wasTouching = std::binary_search(previous_.begin(), previous_.end(), key);
        // Once entered, a pair stays on the strength of any point: drifting from 0.005 to 0.02
        // keeps it without a second enter, while a new pair at 0.02 is not recorded.
        if (touching || wasTouching) next.push_back(key);
        if (touching && !wasTouching) enters_.push_back(first.contact);
        i = j;
    }
    previous_.swap(next);
    // The next EndStep overwrites this list, so callers must be done with it by then.
    return enters_;
}

void ContactPairs::Forget(ColliderId id) {
    uint64_t k = Key(id);
    // remove_if keeps the remaining pairs in order, so the list stays fit for the binary search.
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(),
                                   [k](const auto& p) { return p.first == k || p.second == k; }),
                    previous_.end());
}

}  // namespace pg
