#pragma once
#include <vector>

#include "platform/core/Core.h"

namespace pg {

// A recording aid: hides the progress display and plays the game at half speed.
class VideoManager : public Component {
    PG_COMPONENT(VideoManager)
public:
    static void Reflect(Reflector<VideoManager>& r);

    void Start() override;

    std::vector<Ref<GameObject>> hideables;
};

}  // namespace pg
