// The doll data ("role data"): for every ball of a doll, the keys of its first and second ring of
// near neighbours, which area hits spread along. RoleDataMgr loads the file of the doll about to
// be built into a table by ball key; the doll's clusters read it while they bind their balls, and
// the table is emptied once the doll is bound.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/send.h"
#include "game/core/singleton.h"

/// One ball's record: its key "{part}_{child}" and its two rings of neighbour keys.
struct RoleDataInfo {
    std::string ballKey;
    std::vector<std::string> near1StrList;
    std::vector<std::string> near2StrList;
};

/// The one-member shape a list is stored in: {"target": [...]}.
template <typename T>
struct Serialization {
    std::vector<T> target;
    std::vector<T>& ToList() { return target; }
};

class RoleDataMgr : public Singleton<RoleDataMgr> {
public:
    /// Records are shared with the balls that read them, so emptying the table leaves the balls'
    /// neighbour lists in place.
    using RoleDataPtr = std::shared_ptr<const RoleDataInfo>;

    void Init();
    void Clear() { ClearMsg(); }

    void OnTryLoadRoleData(const MsgArgs& args);
    void OnClearDollData(const MsgArgs&) { m_roleDataDic.clear(); }

    /// Reads "Level/Doll{roleID}" into the table (a later record with the same key wins). A
    /// missing, empty or malformed file leaves the table as it is, with one error naming it.
    void LoadData(int roleID);
    /// The records of doll data text, in file order.
    static std::vector<RoleDataInfo> GetData(const std::string& text);

    const std::unordered_map<std::string, RoleDataPtr>& RoleDataDic() const { return m_roleDataDic; }
    /// The last doll's data could not be read (no file, or not doll data): its balls are bound
    /// without neighbour rings, so the doll can still be beaten (area hits reach only the ball hit).
    bool DataMissing() const { return dataMissing_; }
    /// The record of a ball key, or null.
    const RoleDataPtr* Find(const std::string& ballKey) const {
        const auto it = m_roleDataDic.find(ballKey);
        return it == m_roleDataDic.end() ? nullptr : &it->second;
    }

private:
    void InitMsg();
    void ClearMsg();

    std::unordered_map<std::string, RoleDataPtr> m_roleDataDic;
    bool dataMissing_ = false;
};
