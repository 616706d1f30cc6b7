// Haptics, URL opening and screen-on, forwarded to the active backend's provider.
#include "engine/platform/services.h"

#include "engine/base/log.h"
#include "engine/platform/input.h"

namespace engine {
namespace {
// Requests are recorded here whether or not a provider can act on them.
struct ServiceState {
    int pulses = 0;
    std::string lastUrl;
    int urls = 0;
    bool keepScreenOn = false;
    PlatformServices::Provider provider;
};
ServiceState& State() {
    static ServiceState state;
    return state;
}
}  // namespace

void Haptics::Pulse() {
    // Counted before the provider is tried, and vibrate's result is ignored, so the count is of
    // requests, not of real pulses.
    ++State().pulses;
    if (State().provider.vibrate) State().provider.vibrate();
}
int Haptics::pulseCount() {
    return State().pulses;
}
void Haptics::ResetCount() {
    State().pulses = 0;
}

bool PlatformServices::OpenURL(const std::string& url) {
    ServiceState& s = State();
    s.lastUrl = url;
    ++s.urls;
    // Without a browser hook the request still counts as a success; false comes only from a
    // provider that refused.
    if (!s.provider.openUrl) {
        Log::Info("open URL {} (no system browser in this run)", url);
        return true;
    }
    const bool ok = s.provider.openUrl(url);
    if (!ok) Log::Warning("open URL {}: the system could not open it", url);
    return ok;
}
const std::string& PlatformServices::lastOpenedURL() {
    return State().lastUrl;
}
int PlatformServices::openURLCount() {
    return State().urls;
}

void PlatformServices::SetKeepScreenOn(bool on) {
    State().keepScreenOn = on;
    if (State().provider.keepScreenOn) State().provider.keepScreenOn(on);
}
bool PlatformServices::keepScreenOn() {
    return State().keepScreenOn;
}

void PlatformServices::SetSingleTouch(bool single) {
    // The setting lives in Input as its inverse; no second copy is kept here to fall out of step.
    Input::SetMultiTouchEnabled(!single);
}
bool PlatformServices::singleTouch() {
    return !Input::multiTouchEnabled();
}

void PlatformServices::SetProvider(const Provider& provider) {
    State().provider = provider;
    // Replays the stored wish, so a SetKeepScreenOn made before the backend plugged in still
    // reaches it.
    if (provider.keepScreenOn) provider.keepScreenOn(State().keepScreenOn);
}
void PlatformServices::ClearProvider() {
    State().provider = {};
}
void PlatformServices::Reset() {
    // Saved across the wipe, so a running backend stays plugged in while the counts, last URL and
    // screen-on wish return to their defaults.
    const Provider provider = State().provider;
    State() = ServiceState{};
    State().provider = provider;
}

}  // namespace engine
