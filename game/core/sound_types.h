// The names of the sound clips ("Sound/" + name) and effect templates ("Prefab/Particles/" + name).
// A formatted name that is not a member parses to None: nothing is played or shown.
#pragma once

#include <string>

#include "engine/base/enum_names.h"

enum class SoundType {
    None = 0,
    Click = 1,
    ClickUse = 2,
    Gold = 3,
    Sound1001 = 4,
    Sound1002 = 5,
    Sound1003 = 6,
    Sound1004 = 7,
    Sound1005 = 8,
    Sound1006 = 9,
    Sound1007 = 10,
    Sound1008 = 11,
    Sound1009 = 12,
    Sound1010 = 13,
    Win = 14,
    Break = 15,
    // Background music, one loop per family of arena backdrops (BackdropMusic).
    MusicOutdoors = 16,
    MusicDojo = 17,
    MusicNight = 18,
    MusicPlayroom = 19,
};

enum class ParticleType {
    None = 0,
    Effect_Ball = 1,
    Effect_Fire1001 = 2,
    Effect_Fire1002 = 3,
    Effect_Fire1003 = 4,
    Effect_Fire1004 = 5,
    Effect_Fire1005 = 6,
    Effect_Fire1006 = 7,
    Effect_Fire1007 = 8,
    Effect_Hit1003 = 9,
    Effect_Hit1004 = 10,
    Effect_Win = 11,
    Effect_Collect = 12,
};

ENGINE_ENUM_NAMES(SoundType, {SoundType::None, "None"}, {SoundType::Click, "Click"}, {SoundType::ClickUse, "ClickUse"},
                  {SoundType::Gold, "Gold"}, {SoundType::Sound1001, "Sound1001"}, {SoundType::Sound1002, "Sound1002"},
                  {SoundType::Sound1003, "Sound1003"}, {SoundType::Sound1004, "Sound1004"},
                  {SoundType::Sound1005, "Sound1005"}, {SoundType::Sound1006, "Sound1006"},
                  {SoundType::Sound1007, "Sound1007"}, {SoundType::Sound1008, "Sound1008"},
                  {SoundType::Sound1009, "Sound1009"}, {SoundType::Sound1010, "Sound1010"}, {SoundType::Win, "Win"},
                  {SoundType::Break, "Break"}, {SoundType::MusicOutdoors, "MusicOutdoors"},
                  {SoundType::MusicDojo, "MusicDojo"}, {SoundType::MusicNight, "MusicNight"},
                  {SoundType::MusicPlayroom, "MusicPlayroom"});

ENGINE_ENUM_NAMES(ParticleType, {ParticleType::None, "None"}, {ParticleType::Effect_Ball, "Effect_Ball"},
                  {ParticleType::Effect_Fire1001, "Effect_Fire1001"},
                  {ParticleType::Effect_Fire1002, "Effect_Fire1002"},
                  {ParticleType::Effect_Fire1003, "Effect_Fire1003"},
                  {ParticleType::Effect_Fire1004, "Effect_Fire1004"},
                  {ParticleType::Effect_Fire1005, "Effect_Fire1005"},
                  {ParticleType::Effect_Fire1006, "Effect_Fire1006"},
                  {ParticleType::Effect_Fire1007, "Effect_Fire1007"}, {ParticleType::Effect_Hit1003, "Effect_Hit1003"},
                  {ParticleType::Effect_Hit1004, "Effect_Hit1004"}, {ParticleType::Effect_Win, "Effect_Win"},
                  {ParticleType::Effect_Collect, "Effect_Collect"});

/// The music of the arena backdrop "bg{material}" (1 … 5): the park and the beach share the sunny
/// outdoor tune; the dojo, the night city and the playroom have their own. None for any other number.
constexpr SoundType BackdropMusic(int material) {
    switch (material) {
        case 1:
        case 4:
            return SoundType::MusicOutdoors;
        case 2:
            return SoundType::MusicDojo;
        case 3:
            return SoundType::MusicNight;
        case 5:
            return SoundType::MusicPlayroom;
        default:
            return SoundType::None;
    }
}

/// A formatted name ("Sound{0}" with a record's id) as a member; None when it is not one. Only
/// member names count here, never numbers.
template <typename E>
E ParseMemberOrNone(const std::string& name) {
    for (E value : engine::EnumValues<E>())
        if (engine::ToString(value) == name) return value;
    return E::None;
}
