// The player's two switches, sound and vibration, and the one door through which the game plays
// a sound effect or a haptic pulse, so both switches hold everywhere. Ball hits ask for pulses
// in bursts; at most one goes out per continueTime seconds. The sound switch covers the music too:
// turning sound off fades the music and any held loop out, turning it on brings the music back.
#pragma once

#include <string>

#include "game/core/send.h"
#include "game/core/singleton.h"
#include "game/core/sound_types.h"

class SettingsMgr : public SingletonComponent<SettingsMgr> {
public:
    const std::string MUSIC_KEY = "OpenMusic";
    const std::string VIRATE_KEY = "OpenVirate";
    float curContinueTime = 0;
    float continueTime = 0.2f;

    bool OpenMusic() const;
    void SetOpenMusic(bool on);
    bool OpenVirate() const;
    void SetOpenVirate(bool on);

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
