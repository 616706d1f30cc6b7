// Advertising purposes, the host's placement ids and the remote-configuration record.
#pragma once

#include <string>

#include "engine/base/enum_names.h"

/// The purpose of a rewarded advertisement.
enum class ADType : int {
    None = 0,
    rewarded_video_tryWeapon = 1,
    rewarded_video_gameOver = 2,
    rewarded_video_newWeapon = 3,
    rewarded_video_enterVip = 4,
    rewarded_video_unlockWeapon = 5,
};
ENGINE_ENUM_NAMES(ADType, {ADType::None, "None"}, {ADType::rewarded_video_tryWeapon, "rewarded_video_tryWeapon"},
                  {ADType::rewarded_video_gameOver, "rewarded_video_gameOver"},
                  {ADType::rewarded_video_newWeapon, "rewarded_video_newWeapon"},
                  {ADType::rewarded_video_enterVip, "rewarded_video_enterVip"},
                  {ADType::rewarded_video_unlockWeapon, "rewarded_video_unlockWeapon"});

/// The host's placement identifiers. Every call the game makes passes "0" instead.
struct SdkDefine {
    static inline const std::string BANNER_WIN = "10001";
    static inline const std::string BANNER_FAIL = "10002";
    static inline const std::string BANNER_START = "10003";
    static inline const std::string REWARD_RELIFE = "20001";
    static inline const std::string REWARD_ENTERLEVEL = "20002";
    static inline const std::string REWARD_FAIL = "20003";
    static inline const std::string FULL_RESULT = "30001";
    static inline const std::string FULL_ENTER = "30002";
    static inline const std::string INSERT_RESULT = "40001";
    static inline const std::string INSERT_TIMING = "40002";
};

/// The switches of the remote configuration. Only zero versus non-zero matters. Without a
/// source every read is a record with these defaults; remote_config.cpp lists each field by name
/// for the file and the command line, so a new field goes there too.
struct RemoteData {
    std::string ab_experiment_group = "none";
    int levelNewWeapon = 0;  ///< non-zero: the new-weapon offer shows the free get button
    int holdRelease = 0;     ///< non-zero: weapons are made in their hold-and-release variant
    int weaponPrice = 0;     ///< non-zero: gold prices are tripled
    int joyStick = 0;        ///< non-zero: weapons are made in their joystick variant
};
