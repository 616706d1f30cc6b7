// The base of every table record: the row being read and typed readers for its cells. A record
// fills its fields in LoadByLine; a missing column or a malformed cell logs the table's error
// text and gives the field its zero value, so one bad cell never stops a table from loading.
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/base/enum_names.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "game/refdata/ordered_map.h"

/// One row of a parsed table: column name → cell text.
using TableRow = std::map<std::string, std::string>;

/// The records of one table by key, in row order; records live as long as the map.
template <typename TKey, typename TValue>
using RefCache = OrderedMap<TKey, std::unique_ptr<TValue>>;

class RefBase {
public:
    virtual ~RefBase() = default;

    /// Name of the column that holds the record's key.
    virtual std::string GetFirstKeyName() const { return "refbase"; }
    /// Makes row the row being read and line the record's row number; records then read their cells.
    virtual void LoadByLine(const TableRow& row, int rowLine);

    /// Forgets the row being read (after each record).
    static void ClearData() { lineValue = nullptr; }
    /// The table file rows are read from ("refdata/weapon"), named in reports of bad cells.
    static void SetTableFile(std::string_view file) { tableFile = file; }

    /// The record's row number as the loader counted it (3 for the first accepted data row).
    int line = 0;

protected:
    int GetInt(const std::string& column) const;
    float GetFloat(const std::string& column) const;
    bool GetBool(const std::string& column) const;
    std::string GetString(const std::string& column) const;
    /// A member by name (any letter case) or by number; the zero value when empty or unknown.
    template <typename E>
    E GetEnum(const std::string& column) const {
        const std::string* cell = Cell(column);
        if (!cell) {
            LogCellError(column, "");
            return static_cast<E>(0);
        }
        if (cell->empty()) return static_cast<E>(0);
        if (const auto value = engine::Parse<E>(*cell)) return *value;
        engine::Log::Error(engine::Format("字段名{0}:填写错误 {1}枚举不存在{2}这个值, 将返回一个默认值", column,
                                          engine::ShortTypeName<E>(), *cell));
        return static_cast<E>(0);
    }

    /// The cell of the row being read; null when the table has no such column.
    static const std::string* Cell(const std::string& column);
    void LogCellError(const std::string& column, const std::string& cellText) const;

    /// A number cell that does not parse: one line naming the file, the row and the column; the
    /// field keeps its zero value.
    void LogNumberError(const std::string& column, const std::string& cellText, std::string_view expected) const;

    /// The row being read; set by LoadByLine, cleared by ClearData.
    static inline const TableRow* lineValue = nullptr;
    static inline std::string_view tableFile;
};

/// The record of class TValue stored under id, or null after the error "error <class> key:<id>".
template <typename TValue>
TValue* FindRef(const RefCache<int, TValue>& cache, int id) {
    if (const auto* found = cache.Find(id)) return found->get();
    engine::Log::Error("error " + engine::ShortTypeName<TValue>() + " key:" + std::to_string(id));
    return nullptr;
}

/// The table of a record class: its name without the "Ref" prefix, in lower case (RefWeapon → "weapon").
template <typename TValue>
std::string RefTableName() {
    std::string name = engine::ShortTypeName<TValue>();
    name = name.size() > 3 ? name.substr(3) : std::string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}
