// Reading a weapon record's cells.
#include "game/refdata/ref_weapon.h"

void RefWeapon::LoadByLine(const TableRow& row, int rowLine) {
    RefBase::LoadByLine(row, rowLine);
    WeaponID = GetInt("WeaponID");
    // The leading :: picks the enum, because inside the class plain WeaponType means the field;
    // ShotType below needs it for the same reason.
    WeaponType = GetEnum<::WeaponType>("WeaponType");
    ShotType = GetEnum<::ShotType>("ShotType");
    BulletID = GetInt("BulletID");
    ShotTime = GetFloat("ShotTime");
    PaticleID = GetInt("PaticleID");
    HitEffect = GetInt("HitEffect");
    BulletRadius = GetFloat("BulletRadius");
    Sound = GetInt("Sound");
}

RefWeapon* RefWeapon::GetRef(int id) {
    return FindRef(cacheMap, id);
}
