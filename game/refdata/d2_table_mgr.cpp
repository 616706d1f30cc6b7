// Splitting table texts into rows of named cells.
#include "game/refdata/d2_table_mgr.h"

#include <vector>

#include "engine/base/format.h"

namespace {

/// Pieces of text between separators, empty pieces kept ("a\t\tb" → a, "", b).
std::vector<std::string_view> SplitKeepEmpty(std::string_view text, char separator) {
    // The pieces are views into text, so they stay valid only as long as its storage does.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // Reached for empty text and after a trailing separator too, so the result holds at
            // least one piece and callers may take front().
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

/// Whether text reads as a text at all: valid UTF-8 without NUL bytes.
bool IsPlainText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0) return false;
        std::size_t extra = 0;
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        // A sequence cut off by the end of the text fails here, before the loop below could read
        // past it: with C3 as the last of 5 bytes, i = 4 and 4 + 1 >= 5.
        if (i + extra >= text.size() && extra > 0) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

/// "refdata/weapon.txt" → "weapon".
std::string ResourceFileName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // Only the last dot counts, and a leading dot starts no extension: "a.b.txt" gives "a.b",
    // while ".txt" stays whole.
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace

ParsedTable D2TableMgr::LoadTable(const std::shared_ptr<engine::TextAsset>& resource, int fieldLine, int contentLine) {
    if (!resource) return {};
    if (!IsPlainText(resource->text)) {
        engine::Log::Error("LoadTable: " + resource->name +
                           " is not a table text (binary or not UTF-8); the table stays empty");
        return {};
    }
    return LoadTableByText(ResourceFileName(resource->name), resource->text, fieldLine, contentLine);
}

ParsedTable D2TableMgr::LoadTableByText(const std::string& tableName, std::string_view tableText, int fieldLine,
                                        int contentLine) {
    ParsedTable parsed;
    std::vector<std::string> columns;
    bool haveColumns = false;

    int n = 0;
    for (const std::string_view line : SplitKeepEmpty(tableText, '\n')) {
        if (line.empty()) continue;  // zero-length lines are not counted
        ++n;
        // A line of white space was still counted in n, unlike an empty one, so it shifts the
        // numbers of the lines after it.
        if (TrimWhite(line).empty()) continue;
        if (n == fieldLine) {
            const auto pieces = SplitKeepEmpty(line, '\t');
            if (pieces.empty()) {
                engine::Log::Error(engine::Format("ParseTable fieldCnt <= 0, name:{0}", tableName));
                return parsed;
            }
            columns.clear();
            for (const std::string_view piece : pieces) columns.emplace_back(TrimWhite(piece));
            haveColumns = true;
            continue;
        }
        if (n < contentLine) continue;
        if (!haveColumns) {
            engine::Log::Error(
                engine::Format("ParseTable fieldCnt null(fieldLine: {0}), name: {1}", fieldLine, tableName));
            // Rows are added only once the columns are known, so the table returned here is empty.
            return parsed;
        }
        const auto pieces = SplitKeepEmpty(line, '\t');
        // A single cell is refused only when the table has more columns, so a table of one column
        // still loads.
        if (pieces.size() <= 1 && pieces.size() < columns.size()) {
            engine::Log::Error(engine::Format("这是一个空行,表:{0} , 行:{1}", tableName, n));
            continue;
        }
        TableRow row;
        // The columns decide the shape of a row: with three columns, a line of two cells gets an
        // empty third one, and the cells past the third are dropped. If a column name occurs
        // twice, the later cell wins.
        for (std::size_t j = 0; j < columns.size(); ++j)
            row[columns[j]] = j < pieces.size() ? std::string(TrimWhite(pieces[j])) : std::string();
        // The identity is the first cell exactly as written, whereas the cells stored in the row
        // are trimmed.
        const std::string identity(pieces.front());
        // On a duplicate the first row stays and parsing goes on. The row has been moved from in
        // either case, so it must not be used after this call.
        if (!parsed.TryAdd(identity, std::move(row))) {
            engine::Log::Error(
                engine::Format("ParseTable error: An item with the same key has already been added. Key: {1}, "
                               "name:{0}, id:{1}, line:{2}",
                               tableName, identity, n));
        }
    }
    return parsed;
}
