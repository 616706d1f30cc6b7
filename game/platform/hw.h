// HW answers the game's questions about remote configuration (the record start-up loaded, see
// remote_config.h) and consent, and ticks the advertising facade each frame. UmManager sends
// analytics events; VantorTools the host's tool events.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/core/singleton.h"
#include "game/platform/sdk_types.h"

class HW : public SingletonComponent<HW> {
public:
    void Awake() override;
    void Update() override;

    /// A new copy of the run's record on every call: the defaults unless UseRemoteData set another.
    static RemoteData GetRemoteData() { return remoteData_; }
    /// The record every later GetRemoteData returns, for the whole process (set once at start-up).
    static void UseRemoteData(RemoteData data) { remoteData_ = std::move(data); }
    bool IsShowGDPR() const { return true; }

private:
    static inline RemoteData remoteData_;
};

class UmManager {
public:
    /// An event's pairs in insertion order.
    using EventDict = std::vector<std::pair<std::string, std::string>>;

    /// Adds "eventId" to the pairs and sends them as one flat JSON object of strings. A map
    /// that already holds "eventId" is rejected (logged) and nothing is sent; returns whether sent.
    static bool sendUmEvent(const std::string& eventId, EventDict eventDict);
    static void ReportUMEvent(const std::string& jsoncontent) { callAndroidEvent(jsoncontent); }
    static void callAndroidEvent(const std::string& eventJson);
    /// The JSON text sendUmEvent sends for these pairs (eventId already added).
    static std::string ToJson(const EventDict& pairs);
};

class VantorTools : public engine::Behaviour {
public:
    bool wantsUpdate() const override { return false; }
    void iphoneVibrate(long long milliseconds);
    static void callAndroidEvent(const std::string& eventString, const std::string& eventArg);
};
