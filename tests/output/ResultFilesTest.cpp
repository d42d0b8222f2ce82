#include "output/ResultFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Fault.h"
#include "support/TestFiles.h"

namespace orva {
namespace {

namespace fs = std::filesystem;

TEST(ResultFiles, TextsAreWrittenInCodePage1252) {
    struct Case {
        const char* utf8;
        const char* expected;
        const char* guards;
    } cases[] = {
        {"T (\xC2\xB0" "C)", "T (\xB0" "C)", "degree sign: one byte"},
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9", "Latin-1 range maps to itself"},
        {"\xE2\x82\xAC \xE2\x80\x93", "\x80 \x96", "euro sign and en dash from the 0x80 block"},
        {"\xE2\x88\x9E", "?", "a character the code page lacks"},
        {"\xF0\x9F\x98\x80!", "?!", "four-byte sequence"},
        {"\xB0" "C", "\xB0" "C", "a stray code-page byte passes unchanged"},
        {"\xC3", "\xC3", "a cut sequence passes unchanged"},
        {"a\r\nb", "a\r\nb", "ASCII and line ends unchanged"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToSystemCodePage(c.utf8), c.expected) << c.guards;
}

TEST(ResultFiles, CodePageTextReadsBackAsUtf8) {
    // Every character the code page has survives the round trip; the
    // unassigned bytes read as "?".
    const std::string text = "T (\xC2\xB0" "C) \xC3\xA9 \xE2\x82\xAC \xE2\x80\x93 plain\r\n";
    EXPECT_EQ(FromSystemCodePage(ToSystemCodePage(text)), text);
    EXPECT_EQ(FromSystemCodePage("\x81\xB0"), "?\xC2\xB0");
}

TEST(ResultFiles, LineAndItemWritesEndInCrLf) {
    fs::path dir = test::ScratchDir("orva-resultfiles-writes-");
    {
        ResultFiles files;
        std::string failedName, failure;
        ASSERT_TRUE(files.Open(dir.string(), failedName, failure)) << failure;
        files.Output.Write("a");
        files.Output.Write("b");
        files.Output.WriteLine();
        files.Output.WriteLine("\xC2\xB0");
        files.Output.Write("open");
        files.Close();
        EXPECT_FALSE(files.Output.IsOpen());
        // A write to a closed file is a run-time fault of the writer.
        try {
            files.Liquid.WriteLine("x");
            ADD_FAILURE() << "no fault";
        } catch (const Fault& f) {
            EXPECT_EQ(f.text(), "Bad file name or number");
        }
    }
    std::ifstream f(dir / "Output.txt", std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    EXPECT_EQ(s.str(), "ab\r\n\xB0\r\nopen");
    for (const char* name : {"Liquid.csv", "Solids.csv", "Bulk.csv"}) EXPECT_TRUE(fs::exists(dir / name)) << name;
    fs::remove_all(dir);
}

TEST(ResultFiles, AFileThatCannotBeOpenedIsNamed) {
    fs::path dir = test::ScratchDir("orva-resultfiles-open-");
    fs::create_directories(dir / "Liquid.csv");  // a directory in the table's place
    ResultFiles files;
    std::string failedName, failure;
    EXPECT_FALSE(files.Open(dir.string(), failedName, failure));
    EXPECT_EQ(failedName, "Liquid.csv");
    EXPECT_FALSE(failure.empty());
    EXPECT_FALSE(files.Output.IsOpen());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orva
