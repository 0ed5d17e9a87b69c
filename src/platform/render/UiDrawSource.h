#pragma once
#include <vector>

namespace pg {

class UiDrawList;

// Anything that draws screen-space UI (canvases, advert panels) registers here; the renderer
// collects the lists after the cameras and draws them by sorting order, then in the order the
// sources registered.
class UiDrawSource {
public:
    virtual ~UiDrawSource();
    virtual void CollectUi(std::vector<const UiDrawList*>& out) = 0;

    static void Register(UiDrawSource* source);
    static void Unregister(UiDrawSource* source);
    static const std::vector<UiDrawSource*>& All();
};

}  // namespace pg
