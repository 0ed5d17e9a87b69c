/*
 * Publishes the card's three label references by name and holds no logic of its own.
 */
#include "flow/GameOverCanvas.h"

#include "platform/core/Reflector.h"
#include "platform/ui/Text.h"

namespace pg {

void GameOverCanvas::Reflect(Reflector<GameOverCanvas>& r) {
    r.Field("scoreText", &GameOverCanvas::scoreText);
    r.Field("highScoreText", &GameOverCanvas::highScoreText);
    r.Field("levelText", &GameOverCanvas::levelText);
}

}  // namespace pg
