#pragma once
#include "platform/core/Core.h"

namespace pg {

class Text;

// Labels of the end-of-attempt card; the scene fills them.
class GameOverCanvas : public Component {
    PG_COMPONENT(GameOverCanvas)
public:
    static void Reflect(Reflector<GameOverCanvas>& r);

    Ref<Text> scoreText;
    Ref<Text> highScoreText;
    Ref<Text> levelText;
};

}  // namespace pg
