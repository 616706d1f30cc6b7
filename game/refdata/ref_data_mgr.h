// Loads the reference tables at start-up, before any manager that reads them exists: each table
// is read from "refdata/" + its name, parsed and turned into records in its class's cacheMap.
// A missing or unreadable table is logged and stays empty; the game goes on.
#pragma once

#include "engine/base/log.h"
#include "game/core/local_asset_mgr.h"
#include "game/core/singleton.h"
#include "game/refdata/d2_table_mgr.h"

template <typename T>
class BaseRefDataMgr : public Singleton<T> {
public:
    /// Loads the table of record class TValue into table; done when this returns.
    template <typename TKey, typename TValue>
    void LoadGeneric(RefCache<TKey, TValue>& table) {
        const std::string name = RefTableName<TValue>();
        engine::Log::Info("LoadTable:<{}> start ...", name);
        LocalAssetMgr::Instance().Load_RefData(name, [&table](std::shared_ptr<engine::TextAsset> resource) {
            const ParsedTable parsed = D2TableMgr::LoadTable(resource, 2, 3);
            D2TableMgr::LoadByTable(table, parsed);
        });
    }
};

class RefDataMgr : public BaseRefDataMgr<RefDataMgr> {
public:
    /// The shop table, then the weapon table.
    void InitBasic();
};
