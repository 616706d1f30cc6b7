/*
 * Two ad paths that share no state. The scene component passes show and hide commands to the
 * Android activity and keeps one pending callback per ad kind, which the host's reply methods
 * later run. The facade outside the namespace makes no host calls: it keeps the same kind of
 * timers and runs reward callbacks itself. In both, Update adds up frame time, and showing an
 * interstitial uses up the slot that the timer opened.
 */
#include "game/platform/ad_manager.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/platform/native_host.h"
#include "engine/scene/messages.h"
#include "engine/scene/scene.h"
#include "game/core/local_save.h"

namespace Assets::VantorSdk {

void AdManager::Awake() {
    instance_ = this;
    gameObject()->SetDontDestroyOnLoad();
    // The host reaches these methods by string, so each name must stay spelled exactly as the host
    // sends it.
    engine::MessageTable::Register<AdManager>("HandleShowReawrdResult", &AdManager::HandleShowReawrdResult);
    engine::MessageTable::Register<AdManager>("HandleFullScreenFinish", &AdManager::HandleFullScreenFinish);
}

void AdManager::Update() {
    const float dt = engine::Time::deltaTime();
    checkBannerTime += dt;
    // The timer restarts from 0, not from the overshoot: a frame ending at 20.03 drops the 0.03.
    // It also starts at 0, so the first automatic banner command comes after 20 s.
    if (checkBanner <= checkBannerTime) {
        checkBannerTime = 0;
        ShowBanner();
    }
    // Time counts only while the slot is used up, so unused slots never pile up and the 15 s run
    // from the last interstitial.
    if (!isInterTimeReady) {
        curInterTime += dt;
        if (interTime <= curInterTime) {
            curInterTime = 0;
            isInterTimeReady = true;
        }
    }
}

void AdManager::callAndroidPlayAd(const std::string& message, const std::string& sceneId) {
    engine::NativeHost::Current().CallActivity("callJava", {message, sceneId});
}

void AdManager::ShowBannerAd(const std::string& sceneId) {
    engine::Log::Info("AdManager.ShowBannerAd");
    callAndroidPlayAd("ShowBanner", sceneId);
}

void AdManager::HideBannerAd() {
    callAndroidPlayAd("HideBanner", "0");
}

void AdManager::ShowInsertAd(const std::string& sceneId) {
    if (!isInterTimeReady) return;  // dropped without a trace
    isInterTimeReady = false;
    engine::Log::Info("AdManager.ShowInsertAd");
    callAndroidPlayAd("ShowInsert", sceneId);
}

void AdManager::ShowFullScreenAd(const std::string& sceneId, std::function<void()> closeAction) {
    _fullScreenCloseCallback = std::move(closeAction);
    callAndroidPlayAd("ShowFullScreen", sceneId);
}

void AdManager::ShowRewardedAd(const std::string& sceneId, ADType adType,
                               std::function<void(const std::string&)> rewardAction) {
    // Stored before the host is called, so a reply finds it in place. A second request replaces a
    // callback still waiting.
    _rewardCallback = std::move(rewardAction);
    aDType = adType;
    callAndroidPlayAd("ShowRewarVideoAd", sceneId);
    engine::Log::Info(engine::Format("AdManager.ShowRewardedAd adType = {0}", engine::ToString(adType)));
}

void AdManager::HandleShowReawrdResult(const std::string& result) {
    if (result != "1" || !_rewardCallback) return;
    // Forget it before running it: the reward may start another advertisement.
    auto callback = std::move(_rewardCallback);
    _rewardCallback = nullptr;
    callback(result);
    engine::Log::Info(engine::Format("AdManager.HandleShowReawrdResult result = {0}", result));
}

void AdManager::HandleFullScreenFinish(const std::string&) {
    if (!_fullScreenCloseCallback) return;
    // Emptied before the call, so a full-screen ad opened from the callback keeps its own close
    // action.
    auto callback = std::move(_fullScreenCloseCallback);
    _fullScreenCloseCallback = nullptr;
    callback();
}

}  // namespace Assets::VantorSdk

void AdManager::Init() {
    m_isCheatAD = LocalSave::GetBool(CHEAT_SHOW_AD, false);
}

void AdManager::Update() {
    UpdateBanner();
    UpdateInter();
}

void AdManager::UpdateBanner() {
    checkBannerTime += engine::Time::deltaTime();
    if (checkBanner <= checkBannerTime) checkBannerTime = 0;
}

void AdManager::UpdateInter() {
    if (isInterTimeReady) return;
    curInterTime += engine::Time::deltaTime();
    if (interTime <= curInterTime) {
        curInterTime = 0;
        isInterTimeReady = true;
    }
}

void AdManager::ShowInterAD() {
    if (isInterTimeReady) isInterTimeReady = false;
}

// Pays at once, inside the call. The member is emptied first, so an action that asks for another
// reward does not disturb the one running.
void AdManager::ShowRewardAD(ADType, std::function<void()> action) {
    rewardCallBack = std::move(action);
    auto callback = std::move(rewardCallBack);
    rewardCallBack = nullptr;
    if (callback) callback();
}

void AdManager::RewardUser(const std::string& reward) {
    engine::Log::Info("Received Reward :: Reward = " + reward + " :: Ad Unit ID = ");
    auto callback = std::move(rewardCallBack);
    rewardCallBack = nullptr;
    if (callback) callback();
}

void AdManager::SetIsCheatAD(bool value) {
    m_isCheatAD = value;
    LocalSave::SetBool(CHEAT_SHOW_AD, value);
}
