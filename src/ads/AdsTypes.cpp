/*
 * Registers the advert components with the engine, which lets scene files name them; a new
 * component here needs its own RegisterType line before a scene can use it.
 */
#include "ads/AdsTypes.h"

#include "ads/AdManager.h"
#include "ads/AdSafeArea.h"
#include "ads/Countdown.h"
#include "ads/CrossPromoCover.h"
#include "ads/FingerGap.h"
#include "ads/ReviveCanvas.h"
#include "ads/SkipButton.h"
#include "ads/VideoManager.h"
#include "platform/core/Reflector.h"

namespace pg {

void RegisterAdsTypes() {
    RegisterType<AdManager>();
    RegisterType<SkipButton>();
    RegisterType<FingerGap>();
    RegisterType<ReviveCanvas>();
    RegisterType<Countdown>();
    RegisterType<VideoManager>();
    RegisterType<AdSafeArea>();
    RegisterType<CrossPromoCover>();
}

}  // namespace pg
