/*
 * Turns a level's start, win, failure and skip into the publisher's started and finished events.
 * The calls keep no state of their own: level number and accuracy are read from ScoreManager at
 * the moment of the call.
 */
#include "flow/SDKManager.h"

#include <string>

#include "platform/core/Json.h"
#include "platform/core/Reflector.h"
#include "platform/publisher/Tessaly.h"
#include "progress/ScoreManager.h"

namespace pg {

namespace {

std::string LevelText() {
    return std::to_string(ScoreManager::level);
}

// Without a ScoreManager the event still goes out, with a score of 0.
float Score() {
    return ScoreManager::instance ? ScoreManager::instance->accuracy : 0.0f;
}

}  // namespace

void SDKManager::Reflect(Reflector<SDKManager>&) {}

void SDKManager::LevelStart() {
    Tessaly::OnGameStarted(LevelText());
}

void SDKManager::LevelComplete() {
    Tessaly::OnGameFinished(true, Score(), LevelText());
}

void SDKManager::LevelFail() {
    Tessaly::OnGameFinished(false, Score(), LevelText());
}

// Reported as a success, told from a win by the extra Skipped property.
void SDKManager::SkipLevel() {
    Tessaly::OnGameFinished(true, Score(), LevelText(), {{"Skipped", true}});
}

}  // namespace pg
