/*
 * Connects the game to the platform: HW initialises and ticks the advertising facade, while the
 * other classes turn analytics events and tool requests into calls on the host's activity.
 */
#include "game/platform/hw.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/platform/native_host.h"
#include "game/platform/ad_manager.h"

void HW::Awake() {
    SingletonComponent<HW>::Awake();
    AdManager::Instance().Init();
}

void HW::Update() {
    AdManager::Instance().Update();
}

bool UmManager::sendUmEvent(const std::string& eventId, EventDict eventDict) {
    // The scan runs before the id is added, so a caller's own "eventId" pair cannot be overwritten
    // silently in ToJson.
    for (const auto& [key, value] : eventDict) {
        if (key == "eventId") {
            engine::Log::Error("analytics event " + eventId + " already holds the key eventId; not sent");
            return false;
        }
    }
    eventDict.emplace_back("eventId", eventId);
    callAndroidEvent(ToJson(eventDict));
    return true;
}

std::string UmManager::ToJson(const EventDict& pairs) {
    // The ordered type keeps insertion order, so sendUmEvent's id comes last. A repeated key keeps
    // its first position and takes the last value.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : pairs) object[key] = value;
    return object.dump();
}

void UmManager::callAndroidEvent(const std::string& eventJson) {
    engine::NativeHost::Current().CallActivity("sendEvent", {eventJson});
}

void VantorTools::iphoneVibrate(long long milliseconds) {
    engine::Log::Info("iphoneVibrate");
    callAndroidEvent("iphoneVibrate", std::to_string(milliseconds));
}

void VantorTools::callAndroidEvent(const std::string& eventString, const std::string& eventArg) {
    engine::NativeHost::Current().CallActivity("callJava", {eventString, eventArg});
}
