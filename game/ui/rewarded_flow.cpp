/*
 * Puts rewarded advertisements behind one readiness check; a true result means the request was
 * handed on, not that the reward has been earned.
 */
#include "game/ui/rewarded_flow.h"

#include "game/platform/ad_manager.h"
#include "game/ui/window_mgr.h"

namespace RewardedFlow {

bool Request(ADType type, std::function<void(const std::string&)> reward) {
    Assets::VantorSdk::AdManager* ads = Assets::VantorSdk::AdManager::Instance();
    if (!ads || !ads->IsRewardADReady()) {
        WindowMgr::Instance().OpenWindow("TipWindow");
        return false;
    }
    ads->ShowRewardedAd("0", type, std::move(reward));
    return true;
}

}  // namespace RewardedFlow
