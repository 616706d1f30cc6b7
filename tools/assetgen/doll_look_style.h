// How a look colours its balls: the style a theme fills in (colours; clothes, hair and mask choices;
// the heights where clothes end) and the rules that turn a ball's body region and position into its
// colour. The builder fills in the geometry; the themes fill in the choices.
#pragma once

#include <cstdint>

#include "tools/assetgen/doll_look.h"

namespace assetgen {

/// A colour written 0xRRGGBB.
Rgb Hex(unsigned v);
/// The colour with every channel times k, kept within 1.
Rgb Scale(const Rgb& a, double k);

/// Body regions: each has its own colouring rule (see DollDesign::Colour).
enum Region {
    rSkin,
    rHead,
    rNeck,
    rTorso,
    rHips,
    rUpperArm,
    rLowerArm,
    rHand,
    rUpperLeg,
    rLowerLeg,
    rFoot,
    rHair,
    rShield,
    rFullHelm,
    rBubble,
    rNemes,
};

/// What is printed or cut on the torso.
enum Pattern { kPlain, kStripes, kVNeck, kLogo, kOpenJacket, kPlates, kCamo, kTorn, kBib, kBare, kSash, kTwoTone };
enum Sleeve { kSleeveless, kShortSleeves, kLongSleeves };
enum Legs { kTrousers, kShorts, kBareLegs };
enum HairStyle { kNoHair, kShortHair, kLongHair, kMohawk, kCrewCut };
enum MaskStyle { kNoMask, kHood, kEyeBand, kFaceMask };

struct DollDesign::Style {
    Rgb skin = Hex(0xF0C8A0), hair = Hex(0x3A2718), top = Hex(0x3D7BD9), top2 = Hex(0xFFFFFF), bottom = Hex(0x2F4A7A),
        shoes = Hex(0x3A3A3A), sole = Hex(0xEDEDED), belt = Hex(0x4A3222), glove = Hex(0x333333), boot = Hex(0x4A3222),
        sock = Hex(0xFFFFFF), mask = Hex(0x222222), helm = Hex(0x9AA3AD), helm2 = Hex(0x30343A), logo = Hex(0xFFD23F),
        shieldRim = Hex(0xC9CED6), shieldField = Hex(0xC0392B), shieldBoss = Hex(0xE8C547), nemes1 = Hex(0xE8B923),
        nemes2 = Hex(0x2456A6), visor = Hex(0x1C2B4A), cuff = Hex(0xFFFFFF), beardColour = Hex(0x3A2718);
    int sleeve = kShortSleeves;
    int pattern = kPlain;
    int legs = kTrousers;
    bool gloves = false, boots = false, socks = false, hasBelt = false, beard = false, shieldCross = false,
         cuffs = false;
    int hairStyle = kShortHair;
    int maskStyle = kNoMask;
    dvec3 headC{0}, headR{0.1};
    double hemY = 1.0, beltY0 = 0.98, beltY1 = 1.02, shortsY = 0.7, bootY = 0.3, sockY = 0.2, neckY = 1.5,
           shoulderY = 1.45, chestY = 1.35, lift = 0.03, sleeveShort = 0.55, stripe = 0.07, chestW = 0.16;
    dvec3 shoulder[2], elbow[2], wrist[2];
    dvec3 logoC{0}, shieldC{0}, shieldN{1, 0, 0};
    double logoR = 0.06, shieldR = 0.17;
    std::uint64_t noise = 1;

    Rgb Head(const dvec3& p) const;
    Rgb Torso(const dvec3& p) const;
    Rgb Arm(const dvec3& p, bool lower) const;
    Rgb Leg(const dvec3& p) const;
    Rgb Shield(const dvec3& p) const;
    Rgb FullHelm(const dvec3& p) const;
    Rgb Bubble(const dvec3& p) const;
};

}  // namespace assetgen
