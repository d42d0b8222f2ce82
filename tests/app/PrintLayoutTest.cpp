// The report's rows on paper: tabs at their stops, long lines broken into
// indented rows that fit the page, nothing lost, tables still aligned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PrintLayout.h"

namespace orva {
namespace {

// Characters (not bytes) of a UTF-8 row.
std::size_t columnsOf(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::string withoutBlanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    return out;
}

// The oxide header and a value row of the report: TAB, then each item and
// a TAB.
std::string oxideHeader() {
    const char* names[] = {"SiO2", "TiO2", "Al2O3", "Fe2O3", "Cr2O3", "FeO", "MnO", "MgO",
                           "CaO",  "Na2O", "K2O",   "P2O5",  "H2O",   "CO2", "S"};
    std::string s = "\t";
    for (const char* n : names) s += std::string(n) + std::string(6 - std::string(n).size(), ' ') + "\t";
    return s;
}
std::string oxideValues() {
    std::string s = "\t";
    for (int i = 0; i < 15; ++i) s += std::to_string(40 + i) + ".123\t";
    return s;
}

TEST(PrintLayout, ShortLinesKeepTheirTextWithTabsAtEveryEighthColumn) {
    EXPECT_EQ(PrintRows("a\tbc\tdef\r\n\tx\r\nlast", 80),
              (std::vector<std::string>{"a       bc      def", "        x", "last"}));
    EXPECT_EQ(PrintRows("one\r\n\r\ntwo\r\n", 80), (std::vector<std::string>{"one", "", "two"}));
    // A degree sign takes one column, not two bytes' worth.
    EXPECT_EQ(PrintRows("T\t1200.00 \xC2\xB0" "C", 18), (std::vector<std::string>{"T       1200.00 \xC2\xB0" "C"}));
}

TEST(PrintLayout, LongLinesBreakIntoIndentedRowsThatFitAndLoseNothing) {
    struct Case {
        const char* what;
        std::string line;
        int columns;
    };
    const std::string spinel =
        "\tSpinel             0.00     0.851      0.85    spn  :0.2746  cmt  :0.0327  usp  :0.0316  mt   :0.0441  "
        "hrcn :0.0901  mgtnt:0.2931  mgfer:0.1344  mgcmt:0.0995  ";
    std::string traces;
    for (int i = 0; i < 25; ++i) traces += "1234.56\t";
    const Case cases[] = {
        {"oxide header on a portrait page", oxideHeader(), 120},
        {"oxide values on a narrow page", oxideValues(), 60},
        {"a phase with eight components", spinel, 100},
        {"25 trace-element values", traces, 90},
        {"a word wider than the page", "\t" + std::string(70, 'x') + " end", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> rows = PrintRows(c.line, c.columns);
        ASSERT_GE(rows.size(), 2u);
        std::string printed;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_LE(columnsOf(rows[i]), static_cast<std::size_t>(c.columns)) << rows[i];
            if (i > 0) {
                // Continuation rows start further in than the line itself.
                EXPECT_EQ(rows[i].rfind("        ", 0), 0u) << rows[i];
                EXPECT_GT(rows[i].find_first_not_of(' '), rows[0].find_first_not_of(' ')) << rows[i];
            }
            printed += rows[i];
        }
        EXPECT_EQ(withoutBlanks(printed), withoutBlanks(c.line));
    }
}

TEST(PrintLayout, TableRowsBreakAtTheSameTabStopAndStayAligned) {
    const std::vector<std::string> head = PrintRows(oxideHeader(), 100);
    const std::vector<std::string> values = PrintRows(oxideValues(), 100);
    ASSERT_EQ(head.size(), values.size());
    ASSERT_GE(head.size(), 2u);
    for (std::size_t r = 0; r < head.size(); ++r) {
        // Every name starts where its value starts.
        for (std::size_t c = 0; c < head[r].size(); ++c) {
            const bool nameStarts = head[r][c] != ' ' && (c == 0 || head[r][c - 1] == ' ');
            const bool valueStarts = c < values[r].size() && values[r][c] != ' ' && (c == 0 || values[r][c - 1] == ' ');
            EXPECT_EQ(nameStarts, valueStarts) << "row " << r << " column " << c << "\n" << head[r] << "\n" << values[r];
        }
    }
    // A break after a blank at a tab stop: the first row ends with the
    // eleventh name, "K2O", whose field ends at column 96, the last stop
    // within 100 columns.
    EXPECT_EQ(withoutBlanks(head[0]).substr(withoutBlanks(head[0]).size() - 3), "K2O");
    EXPECT_EQ(values[0].substr(values[0].size() - 6), "50.123");
}

}  // namespace
}  // namespace orva
