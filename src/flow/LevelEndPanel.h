#pragma once
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "progress/RewardingTextManager.h"

namespace pg {

class Animator;
class RectTransform;
class Text;

// How an attempt was lost; the failure card's words follow it.
// A lost balance names what the pose got wrong: the hips not over what stands (a foot, or the
// line between both feet), or, with them over it, a lean past the margin.
enum class FailReason { Fell = 0, HitBlock = 1, Water = 2, FootOffHips = 3, Leaned = 4 };

// The card over the game at the end of an attempt: the win with its stars, coins and a word
// of praise, or the failure with Retry. It only shows; the play controller decides.
class LevelEndPanel : public Component {
    PG_COMPONENT(LevelEndPanel)
public:
    struct FailWords {
        const char* title;
        const char* hint;
    };

    static void Reflect(Reflector<LevelEndPanel>& r);

    static FailWords WordsFor(FailReason reason);
    // A win, failure or revive card is on screen: prompts, hints and the pose picture give
    // way to it.
    static bool CardUp();

    // The praise tier of a win's stars: one (or none) low, two medium, three high.
    static RewardingTextManager::RewardLevel PraiseFor(int starCount);

    void ShowWin(int level, int starCount, int coinsEarned);
    // The win's card, in the lower part of the screen under the posed characters.
    Ref<RectTransform> winCard;
    void ShowFail(FailReason reason);
    // Reloads the attempt now rather than after the failure's pause.
    void Retry();

    Ref<GameObject> winGroup;
    Ref<GameObject> failGroup;
    Ref<Text> titleText;
    Ref<Text> coinsText;
    Ref<Text> failText;
    Ref<Text> failHint;
    // Animators with "Show"; the first n pop in, one by one.
    std::vector<Ref<Animator>> stars;
    Ref<RewardingTextManager> praise;
    float starInterval = 0.3f;
    // Stars shown so far on this card; the pop-in raises it.
    int starsShown = 0;
    bool retried = false;

private:
    void Open(bool win);
    Routine PopStars(int count);
};

}  // namespace pg
