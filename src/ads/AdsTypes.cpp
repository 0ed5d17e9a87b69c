#include "ads/AdsTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterAdsTypes() {}

}  // namespace pg
