// The doll data ("role data"): for every ball of a doll, its first and second ring of near
// neighbours, which area hits spread along. RoleDataMgr loads the file of the doll about to be
// built ("Level/Doll{code}": the compact file the generator writes, else the older text form)
// into a table; the doll's clusters read it while they bind their balls, and the manager lets
// go of it once the doll is bound (the doll and its balls keep what they read).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/battle/ball_key.h"
#include "game/battle/role_data_file.h"
#include "game/core/send.h"
#include "game/core/singleton.h"

/// One ball's record in the text form: its key "{part}_{child}" and its two rings of keys.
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

/// A doll's data as the game reads it: a record per ball, each ring a list of record indices.
class RoleDataTable {
public:
    explicit RoleDataTable(role_data_file::Contents contents);
    /// The text form's records; a later record with the same key wins, neighbour keys that name
    /// no record are dropped (they could reach no ball) and so are keys not of the form "a_b".
    static RoleDataTable FromRecords(const std::vector<RoleDataInfo>& records);

    std::size_t size() const { return contents_.size(); }
    bool empty() const { return contents_.balls.empty(); }
    /// The record of the ball child of part, or -1.
    int Find(int part, int child) const;
    BallKey Key(int record) const;
    /// Record indices of the first (ring 0) or second (ring 1) ring of a record, nearest first.
    std::span<const std::uint16_t> Ring(int record, int ring) const;

private:
    role_data_file::Contents contents_;
    std::vector<std::vector<std::int32_t>> recordOf_;  ///< [part][child] → record, -1 for none
};

class RoleDataMgr : public Singleton<RoleDataMgr> {
public:
    using TablePtr = std::shared_ptr<const RoleDataTable>;

    void Init();
    void Clear() { ClearMsg(); }

    void OnTryLoadRoleData(const MsgArgs& args);
    void OnClearDollData(const MsgArgs&) { table_.reset(); }

    /// Reads "Level/Doll{roleID}" into the table, in place of what it held. A missing, empty
    /// or malformed file leaves the table as it is, with one error naming it.
    void LoadData(int roleID);
    /// The records of doll data text, in file order.
    static std::vector<RoleDataInfo> GetData(const std::string& text);

    /// The table read last (an empty one once the doll has been bound).
    const RoleDataTable& RoleDataDic() const;
    const TablePtr& Table() const { return table_; }
    /// The last doll's data could not be read (no file, or not doll data): its balls are bound
    /// without neighbour rings, so the doll can still be beaten (area hits reach only the ball hit).
    bool DataMissing() const { return dataMissing_; }

private:
    void InitMsg();
    void ClearMsg();

    TablePtr table_;
    bool dataMissing_ = false;
};
