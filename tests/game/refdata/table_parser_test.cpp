// The table parser: line numbering, the field row, one-cell and duplicate rows, cell readers
// with their exact error texts, and the record numbering of the loader.
#include <gtest/gtest.h>

#include "game/refdata/d2_table_mgr.h"
#include "game/weapons/weapon_types.h"
#include "tests/game/support/log_capture.h"

/// A record with one column of each kind the readers know.
class RefProbe : public RefBase {
public:
    int Id = 0;
    ::WeaponType Kind = ::WeaponType::Gun_AK47;
    bool Flag = false;
    float F = 0;
    std::string S;
    int N = 0;

    std::string GetFirstKeyName() const override { return "Id"; }
    void LoadByLine(const TableRow& row, int rowLine) override {
        RefBase::LoadByLine(row, rowLine);
        Id = GetInt("Id");
        Kind = GetEnum<::WeaponType>("Kind");
        Flag = GetBool("Flag");
        F = GetFloat("F");
        S = GetString("S");
        N = GetInt("N");
    }
};

namespace {

std::vector<std::string> Ids(const ParsedTable& t) {
    std::vector<std::string> ids;
    for (const auto& [id, row] : t) ids.push_back(id);
    return ids;
}

RefCache<int, RefProbe> LoadProbes(const std::string& text) {
    RefCache<int, RefProbe> cache;
    D2TableMgr::LoadByTable(cache, D2TableMgr::LoadTableByText("probe", text, 2, 3));
    return cache;
}

const RefProbe& Probe(const RefCache<int, RefProbe>& cache, int id) {
    const auto* found = cache.Find(id);
    EXPECT_NE(found, nullptr) << "no record " << id;
    static const RefProbe none;
    return found ? **found : none;
}

TEST(TableParser, CaptionThenColumnsThenOneRowPerNonBlankLine) {
    LogCapture log;
    const auto t = D2TableMgr::LoadTableByText("t", "caption\tignored\n A \tB\n1\t x \n\n2\ty\n", 2, 3);
    EXPECT_EQ(Ids(t), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(t.Find("1")->at("A"), "1");
    EXPECT_EQ(t.Find("1")->at("B"), "x");  // cells and column names are trimmed
    EXPECT_EQ(t.Find("2")->at("B"), "y");
    EXPECT_TRUE(log.errors.empty());

    // Spreadsheet cells may carry no-break or ideographic spaces; they are trimmed too.
    const auto wide = D2TableMgr::LoadTableByText("t", "caption\nA\tB\n1\t\u3000斧头\u00a0\n", 2, 3);
    EXPECT_EQ(wide.Find("1")->at("B"), "斧头");
}

TEST(TableParser, ZeroLengthLinesDoNotCountButBlankOnesDo) {
    LogCapture log;
    // Two line feeds in a row: the empty piece is dropped, so the header is still line 2.
    const auto lf = D2TableMgr::LoadTableByText("t", "caption\n\nA\tB\n1\tx\n", 2, 3);
    EXPECT_EQ(Ids(lf), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(log.errors.empty());

    // A line of spaces is line 2: skipped, so there is no header when line 3 comes.
    const auto spaces = D2TableMgr::LoadTableByText("t", "caption\n   \nA\tB\n1\tx\n", 2, 3);
    EXPECT_TRUE(spaces.empty());
    EXPECT_EQ(log.errors, (std::vector<std::string>{"ParseTable fieldCnt null(fieldLine: 2), name: t"}));
}

TEST(TableParser, CarriageReturnLinesKeepTheirNumberAndTheirCellsAreTrimmed) {
    LogCapture log;
    const auto crlf = D2TableMgr::LoadTableByText("t", "caption\r\nA\tB\r\n1\tx\r\n2\ty\r\n", 2, 3);
    EXPECT_EQ(Ids(crlf), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(crlf.Find("1")->count("B"), 1u);  // "B\r" trimmed to B
    EXPECT_EQ(crlf.Find("1")->at("B"), "x");
    EXPECT_TRUE(log.errors.empty());

    // "\r" alone between caption and header is a blank line 2, not a dropped one: the header is lost.
    const auto blankCr = D2TableMgr::LoadTableByText("shop", "caption\r\n\r\nA\tB\r\n1\tx\r\n", 2, 3);
    EXPECT_TRUE(blankCr.empty());
    EXPECT_EQ(log.errors, (std::vector<std::string>{"ParseTable fieldCnt null(fieldLine: 2), name: shop"}));

    // The row identity is the untrimmed first piece.
    const auto oneColumn = D2TableMgr::LoadTableByText("t", "caption\r\nA\r\n7\r\n", 2, 3);
    EXPECT_EQ(Ids(oneColumn), (std::vector<std::string>{"7\r"}));
    EXPECT_EQ(oneColumn.Find("7\r")->at("A"), "7");
}

TEST(TableParser, OneCellLinesAreEmptyLinesUnlessTheTableHasOneColumn) {
    LogCapture log;
    const auto two = D2TableMgr::LoadTableByText("weapon", "caption\nA\tB\n1\tx\nlonely\n2\ty\n", 2, 3);
    EXPECT_EQ(Ids(two), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(log.errors, (std::vector<std::string>{"这是一个空行,表:weapon , 行:4"}));

    log.Clear();
    const auto one = D2TableMgr::LoadTableByText("t", "caption\nA\nlonely\n", 2, 3);
    EXPECT_EQ(Ids(one), (std::vector<std::string>{"lonely"}));
    EXPECT_TRUE(log.errors.empty());
}

TEST(TableParser, ShortRowsFillEmptyCellsAndExtraPiecesAreIgnored) {
    LogCapture log;
    const auto t = D2TableMgr::LoadTableByText("t", "caption\nA\tB\tC\tA\n1\tx\n2\ty\tz\ta2\textra\n", 2, 3);
    EXPECT_EQ(t.Find("1")->at("C"), "");
    EXPECT_EQ(t.Find("2")->at("A"), "a2");  // of two columns named A the later one is kept
    EXPECT_EQ(t.Find("2")->size(), 3u);
    EXPECT_TRUE(log.errors.empty());
}

TEST(TableParser, DuplicateIdentityKeepsTheFirstRowAndLogsOnce) {
    LogCapture log;
    const auto t = D2TableMgr::LoadTableByText("shop", "caption\nId\tS\n7\tfirst\n7\tsecond\n8\tthird\n", 2, 3);
    EXPECT_EQ(Ids(t), (std::vector<std::string>{"7", "8"}));
    EXPECT_EQ(t.Find("7")->at("S"), "first");
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("same key"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("name:shop"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("id:7"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("line:4"), std::string::npos) << log.errors[0];
}

TEST(TableLoader, SevenAndZeroSevenPassTheParserAndTheLaterRecordWins) {
    LogCapture log;
    const auto cache = LoadProbes("caption\nId\tS\tKind\tFlag\tF\tN\n7\tfirst\n9\tnine\n07\tsecond\n");
    ASSERT_EQ(cache.size(), 2u);
    EXPECT_EQ(Probe(cache, 7).S, "second");
    EXPECT_EQ(cache.at(0).first, 7);  // the replaced record keeps its first place
    EXPECT_EQ(cache.at(1).first, 9);
    EXPECT_TRUE(log.errors.empty());
}

TEST(TableLoader, RecordLinesCountAcceptedRowsFromThree) {
    LogCapture log;
    const auto cache = LoadProbes("caption\nId\tS\tKind\tFlag\tF\tN\n1\ta\n\n   \nlonely\n2\tb\n1\tdup\n3\tc\n");
    EXPECT_EQ(Probe(cache, 1).line, 3);
    EXPECT_EQ(Probe(cache, 2).line, 4);
    EXPECT_EQ(Probe(cache, 3).line, 5);
    EXPECT_TRUE(LogCapture::Has(log.infos, "LoadTable:<probe> end !!! cnt:3"));
}

TEST(TableLoader, CellReadersParseAndFallBackToZero) {
    LogCapture log;
    const auto cache = LoadProbes(
        "caption\n"
        "Id\tKind\tFlag\tF\tS\tN\n"
        "1\tgun_ak47\tTRUE\t1.5\t hello \t-12\n"
        "2\t17\ttrue \t-.25\t\t+7\n"
        "3\t\tfalse\tx\tz\t1.5\n"
        "4\tOther_Laser\t1\t2e1\ts\t\n");
    EXPECT_EQ(Probe(cache, 1).Kind, WeaponType::Gun_AK47);
    EXPECT_TRUE(Probe(cache, 1).Flag);
    EXPECT_FLOAT_EQ(Probe(cache, 1).F, 1.5f);
    EXPECT_EQ(Probe(cache, 1).S, "hello");
    EXPECT_EQ(Probe(cache, 1).N, -12);

    EXPECT_EQ(Probe(cache, 2).Kind, WeaponType::Other_Axe);  // a number names the member too
    EXPECT_TRUE(Probe(cache, 2).Flag);
    EXPECT_FLOAT_EQ(Probe(cache, 2).F, -0.25f);
    EXPECT_EQ(Probe(cache, 2).N, 7);

    EXPECT_EQ(Probe(cache, 3).Kind, WeaponType::Gun_AK47);  // empty: the zero value, quietly
    EXPECT_FALSE(Probe(cache, 3).Flag);
    EXPECT_FLOAT_EQ(Probe(cache, 3).F, 0);  // unparseable numbers read 0, reported with file, row and column
    EXPECT_EQ(Probe(cache, 3).N, 0);

    EXPECT_EQ(Probe(cache, 4).Kind, WeaponType::Gun_AK47);
    EXPECT_FALSE(Probe(cache, 4).Flag);
    EXPECT_FLOAT_EQ(Probe(cache, 4).F, 20);
    EXPECT_EQ(Probe(cache, 4).N, 0);

    EXPECT_EQ(log.errors, (std::vector<std::string>{
                              "refdata/probe, row 5: F: expected a number, found \"x\"; 0 kept",
                              "refdata/probe, row 5: N: expected a whole number, found \"1.5\"; 0 kept",
                              "字段名Kind:填写错误 WeaponType枚举不存在Other_Laser这个值, 将返回一个默认值",
                              "表\"RefProbe\"：第6行第Flag列数据填写错误: 1",
                          }));
}

TEST(TableLoader, AColumnMissingFromTheHeaderIsReportedForEveryRow) {
    LogCapture log;
    const auto cache = LoadProbes("caption\nId\tKind\tFlag\tF\tS\n1\tGun_RPG\ttrue\t1\ta\n2\tGun_RPG\tfalse\t2\tb\n");
    EXPECT_EQ(Probe(cache, 1).N, 0);
    EXPECT_EQ(log.errors, (std::vector<std::string>{"表\"RefProbe\"：第3行第N列数据填写错误: ",
                                                    "表\"RefProbe\"：第4行第N列数据填写错误: "}));
}

TEST(TableLoader, RowsWithUnparseableKeysShareKeyZero) {
    LogCapture log;
    const auto cache = LoadProbes("caption\nId\tS\tKind\tFlag\tF\tN\nabc\tfirst\nxyz\tsecond\n");
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(Probe(cache, 0).S, "second");
}

TEST(TableLoader, ATextThatIsNotATableIsTreatedAsMissing) {
    LogCapture log;
    auto binary = std::make_shared<engine::TextAsset>(
        engine::TextAsset{"refdata/weapon", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)});
    EXPECT_TRUE(D2TableMgr::LoadTable(binary, 2, 3).empty());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("refdata/weapon"), std::string::npos) << log.errors[0];

    EXPECT_TRUE(D2TableMgr::LoadTable(nullptr, 2, 3).empty());
    EXPECT_EQ(log.errors.size(), 1u);  // a missing resource was already reported by its loader

    // The parser names the table by the resource's file name.
    auto text = std::make_shared<engine::TextAsset>(engine::TextAsset{"refdata/shop", "caption\n   \nId\n1\n"});
    EXPECT_TRUE(D2TableMgr::LoadTable(text, 2, 3).empty());
    EXPECT_EQ(log.errors.back(), "ParseTable fieldCnt null(fieldLine: 2), name: shop");
}

}  // namespace
