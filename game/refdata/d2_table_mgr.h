// The tab-separated table parser. Line 1 of a table is a caption, line 2 the column names, and
// every later non-blank line one row; a row's identity is its first cell. Problems are logged
// with the tables' own texts and the rest of the table still loads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/assets/resources.h"
#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "game/core/number_text.h"
#include "game/refdata/ref_base.h"

/// A parsed table: row identity → the row's cells, in file order.
using ParsedTable = OrderedMap<std::string, TableRow>;

class D2TableMgr {
public:
    /// The rows of a text resource; empty when there is none, or when its text is not a table
    /// at all (binary or not UTF-8), which is logged naming the resource and treated as missing.
    static ParsedTable LoadTable(const std::shared_ptr<engine::TextAsset>& resource, int fieldLine, int contentLine);

    /// Parses a table text; tableName names the table in the messages.
    static ParsedTable LoadTableByText(const std::string& tableName, std::string_view tableText, int fieldLine,
                                       int contentLine);

    /// One record per parsed row into table, numbering rows from 3 in parsed order. Always true.
    template <typename TKey, typename TValue>
    static bool LoadByTable(RefCache<TKey, TValue>& table, const ParsedTable& parsed) {
        int number = 3;
        for (const auto& [identity, row] : parsed) LoadGenericLineBySelf(table, row, number++);
        engine::Log::Info("LoadTable:<{}> end !!! cnt:{}", RefTableName<TValue>(), table.size());
        return true;
    }

    /// Builds one record from row and stores it under its key, replacing a record already there.
    template <typename TKey, typename TValue>
    static void LoadGenericLineBySelf(RefCache<TKey, TValue>& table, const TableRow& row, int number) {
        static const std::string file = "refdata/" + RefTableName<TValue>();
        RefBase::SetTableFile(file);
        auto record = std::make_unique<TValue>();
        const auto keyCell = row.find(record->GetFirstKeyName());
        const std::string* keyText = keyCell == row.end() ? nullptr : &keyCell->second;
        const TKey key = KeyFromText<TKey>(keyText);
        record->LoadByLine(row, number);
        RefBase::ClearData();
        table.Set(key, std::move(record));
    }

private:
    template <typename TKey>
    static TKey KeyFromText(const std::string* text) {
        if constexpr (std::is_same_v<TKey, std::string>) {
            return text ? *text : std::string();
        } else if constexpr (std::is_enum_v<TKey>) {
            if (!text) return TKey{};
            return engine::Parse<TKey>(*text).value_or(TKey{});
        } else if constexpr (std::is_integral_v<TKey>) {
            if (!text) return 0;
            return ParseDecimal<TKey>(*text).value_or(0);
        } else {
            return TKey{};
        }
    }
};
