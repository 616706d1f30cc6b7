// The player's two switches, sound and vibration, and the one door through which the game plays
// a sound effect or a haptic pulse, so both switches hold everywhere. Ball hits ask for pulses
// in bursts; at most one goes out per continueTime seconds. The sound switch covers the music too:
// turning sound off fades the music and any held loop out, turning it on brings the music back.
// It also keeps the language captions show in: picked from the system at the first start and
// stored, changed in the settings window, or set for one run.
#pragma once

#include <string>
#include <string_view>

#include "game/core/send.h"
#include "game/core/singleton.h"
#include "game/core/sound_types.h"

class SettingsMgr : public SingletonComponent<SettingsMgr> {
public:
    const std::string MUSIC_KEY = "OpenMusic";
    const std::string VIRATE_KEY = "OpenVirate";
    const std::string LANGUAGE_KEY = "LANGUAGE";
    /// The language for this run whatever is stored ("zh", "en"; empty: the stored one).
    static inline std::string runLanguage;
    float curContinueTime = 0;
    float continueTime = 0.2f;

    bool OpenMusic() const;
    void SetOpenMusic(bool on);
    bool OpenVirate() const;
    void SetOpenVirate(bool on);
    /// The language captions show in: the run's, else the stored one, else the system's.
    std::string Language() const;
    /// Stores the player's choice (it outlasts a run's language) and relabels every window.
    void SetLanguage(std::string_view code);
    /// At start-up, before the first window: a first start stores the system's language; then
    /// the language in use is put in place.
    void StartLanguage();

    void Init();
    void Clear();
    void Update() override;

    /// Every sound of the game: nothing for None or with sound off. Music asked for while sound is
    /// off is remembered and starts when sound is turned on.
    void PlaySound(SoundType type, bool isBGMusic = false);
    /// The held loop of a running stream (flamethrower, water gun) while sound is on; StopLoop lets it
    /// fade out.
    void PlayLoop(SoundType type);
    void StopLoop();
    /// The music the game asked for last (None before any).
    SoundType bgMusic() const { return bgMusic_; }
    /// One short light pulse, when vibration is on.
    void PlayVibrate();
    /// A pulse, unless one went out less than continueTime ago.
    void Vibration();

    void OnReStartGame(const MsgArgs&);
    void OnStartContinuousHaptic(const MsgArgs&);
    void OnStopContinuousHaptic(const MsgArgs&) {}

private:
    SoundType bgMusic_ = SoundType::None;
};
