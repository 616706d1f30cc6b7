// Typed cell readers of table records, with the tables' own error texts.
#include "game/refdata/ref_base.h"

#include "engine/assets/value_reader.h"
#include "engine/base/enum_names.h"
#include "game/core/number_text.h"

// Keeps a pointer to the row, not a copy, so the row must outlive the reads up to ClearData. The
// pointer is shared by all records, which therefore have to be loaded one at a time.
void RefBase::LoadByLine(const TableRow& row, int rowLine) {
    lineValue = &row;
    line = rowLine;
}

// Null covers both an absent column and no current row, and the readers report the two alike.
const std::string* RefBase::Cell(const std::string& column) {
    if (!lineValue) return nullptr;
    const auto it = lineValue->find(column);
    return it == lineValue->end() ? nullptr : &it->second;
}

void RefBase::LogCellError(const std::string& column, const std::string& cellText) const {
    // typeid of the object gives its derived class, so a bad shop cell is reported under RefShop
    // and not RefBase.
    engine::Log::Error(engine::Format("表\"{0}\"：第{1}行第{2}列数据填写错误: {3}",
                                      engine::ShortTypeName(typeid(*this)), line, column, cellText));
}

void RefBase::LogNumberError(const std::string& column, const std::string& cellText, std::string_view expected) const {
    engine::ReportBadValue(tableFile, "row " + std::to_string(line), column, expected, engine::ShowFound(cellText),
                           "0 kept");
}

int RefBase::GetInt(const std::string& column) const {
    const std::string* cell = Cell(column);
    if (!cell) {
        LogCellError(column, "");
        return 0;
    }
    // A blank cell is a legitimate zero and logs nothing, unlike a missing column or text that
    // does not parse.
    if (TrimWhite(*cell).empty()) return 0;
    const auto value = ParseDecimal<int>(*cell);
    if (!value) LogNumberError(column, *cell, "a whole number");
    return value.value_or(0);
}

float RefBase::GetFloat(const std::string& column) const {
    const std::string* cell = Cell(column);
    if (!cell) {
        LogCellError(column, "");
        return 0;
    }
    if (TrimWhite(*cell).empty()) return 0;
    const auto value = ParseFloatText(*cell);
    if (!value) LogNumberError(column, *cell, "a number");
    return value.value_or(0.0f);
}

bool RefBase::GetBool(const std::string& column) const {
    const std::string* cell = Cell(column);
    if (!cell) {
        LogCellError(column, "");
        return false;
    }
    if (cell->empty()) return false;
    const std::string_view text = TrimWhite(*cell);
    if (engine::EqualsIgnoreCase(text, "true")) return true;
    if (engine::EqualsIgnoreCase(text, "false")) return false;
    // Only the words true and false are accepted, so a cell holding "1" is logged and reads as
    // false.
    LogCellError(column, *cell);
    return false;
}

std::string RefBase::GetString(const std::string& column) const {
    const std::string* cell = Cell(column);
    if (!cell) {
        LogCellError(column, "");
        return "";
    }
    // The text is copied, so the field stays valid after the row is gone.
    return *cell;
}
