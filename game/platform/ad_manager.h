// Advertising. Assets::VantorSdk::AdManager is the scene component that talks to the native
// host: it re-issues the banner every 20 s, paces interstitials to one per 15 s, starts rewarded
// advertisements and receives the host's reward and close replies by method name. AdManager is
// the game-side facade ticked by HW, with its own 15 s interstitial timer.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "game/core/singleton.h"
#include "game/platform/sdk_types.h"

namespace Assets::VantorSdk {

class AdManager : public engine::Behaviour {
public:
    /// The scene object the host answers; the host and the scene agree on this name.
    static constexpr const char* kReceiverName = "VantorSdk";

    static AdManager* Instance() { return instance_.Get(); }

    void Awake() override;
    void Update() override;

    void Init() {}
    void ShowBanner() { ShowBannerAd("0"); }
    void ShowBannerAd(const std::string& sceneId);
    void HideBannerAd();
    void ShowInsertAd(const std::string& sceneId);
    void ShowFullScreenAd(const std::string& sceneId, std::function<void()> closeAction);
    bool IsRewardADReady() const { return true; }
    void ShowRewardedAd(const std::string& sceneId, ADType adType,
                        std::function<void(const std::string&)> rewardAction);

    // Replies of the host, by method name.
    void HandleShowReawrdResult(const std::string& result);
    void HandleFullScreenFinish(const std::string& message);

    ADType aDType = ADType::rewarded_video_enterVip;
    float interTime = 15;    ///< seconds between interstitials
    float checkBanner = 20;  ///< seconds between banner commands
    float curInterTime = 0;
    bool isInterTimeReady = false;
    float checkBannerTime = 0;

    bool hasPendingReward() const { return static_cast<bool>(_rewardCallback); }

private:
    void callAndroidPlayAd(const std::string& message, const std::string& sceneId);

    static inline engine::Ref<AdManager> instance_;
    std::function<void(const std::string&)> _rewardCallback;
    std::function<void()> _fullScreenCloseCallback;
};

}  // namespace Assets::VantorSdk

class AdManager : public Singleton<AdManager> {
public:
    static constexpr const char* CHEAT_SHOW_AD = "CHEAT_SHOW_AD";

    void Init();
    /// Called by HW each frame: the banner timer, then the interstitial timer.
    void Update();
    void UpdateBanner();
    void UpdateInter();
    void ShowInterAD();
    void ShowBanner() {}
    void HideBanner() {}
    bool IsRewardADReady() const { return true; }
    void ShowRewardAD(ADType adType, std::function<void()> action);
    void RewardUser(const std::string& reward);

    bool IsCheatAD() const { return m_isCheatAD; }
    void SetIsCheatAD(bool value);

    float interTime = 15;
    float checkBanner = 20;
    float curInterTime = 0;
    bool isInterTimeReady = false;
    float checkBannerTime = 0;

private:
    std::function<void()> rewardCallBack;
    bool m_isCheatAD = false;
};
