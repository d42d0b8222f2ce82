#include "output/ResultFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// A disk that fills while a step is written: the first write the system
// refuses stops the writes to that file with a fault, names the file and the
// system's reason, and cutting back leaves each of the four files exactly as
// it was after the last step that all four held whole, whichever file failed
// and wherever in its step.
TEST(ResultFiles, AFullDiskCutsEveryFileBackToTheLastWholeStep) {
    const char* const names[] = {"Output.txt", "Liquid.csv", "Solids.csv", "Bulk.csv"};
    auto stepText = [](int step, const char* name) {
        return std::string(name) + " step " + std::to_string(step) + std::string(300, '.');
    };
    struct Case {
        const char* failing;
        std::uint64_t roomIntoStep2;  // bytes of its second step the failing file still takes
    } cases[] = {
        {"Output.txt", 0}, {"Output.txt", 150}, {"Liquid.csv", 10}, {"Solids.csv", 299}, {"Bulk.csv", 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + " with " + std::to_string(c.roomIntoStep2) + " bytes of room");
        fs::path dir = test::ScratchDir("orva-resultfiles-full-");
        ResultFiles files;
        std::string failedName, failure;
        ASSERT_TRUE(files.Open(dir.string(), failedName, failure)) << failure;
        ResultFile* byName[] = {&files.Output, &files.Liquid, &files.Solids, &files.Bulk};
        for (int k = 0; k < 4; ++k) byName[k]->WriteLine(stepText(1, names[k]));
        files.Flush();
        std::uint64_t wholeSize = stepText(1, c.failing).size() + 2;
        ResultFileRoomForTests = [&](const std::string& name) {
            return name == c.failing ? wholeSize + c.roomIntoStep2 : UINT64_MAX;
        };
        for (int k = 0; k < 4; ++k) byName[k]->WriteLine(stepText(2, names[k]));
        try {
            files.Flush();
            ADD_FAILURE() << "the full disk went unnoticed";
        } catch (const Fault& f) {
            EXPECT_EQ(f.text(), "Device I/O error");
        }
        ASSERT_TRUE(files.WriteFailure(failedName, failure));
        EXPECT_EQ(failedName, c.failing);
        EXPECT_EQ(failure, "No space left on device");
        // The failed file takes nothing more.
        ResultFile& failed = *byName[std::find_if(std::begin(names), std::end(names),
                                                  [&](const char* n) { return failedName == n; }) -
                                     std::begin(names)];
        EXPECT_THROW(failed.Write("more"), Fault);

        files.CutBack();
        files.Close();
        ResultFileRoomForTests = nullptr;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(test::ReadText(dir / names[k]), stepText(1, names[k]) + "\r\n") << names[k];
        fs::remove_all(dir);
    }
}

// A full disk whose cut-back the system refuses too (EIO): the files that
// could not be cut back are named with the system's reason and with where
// each ends, whole after the step being written or inside it; the others
// are cut back. A file that holds nothing past its mark needs no cutting.
TEST(ResultFiles, ACutBackTheSystemRefusesNamesTheFilesLeftLonger) {
    const char* const names[] = {"Output.txt", "Liquid.csv", "Solids.csv", "Bulk.csv"};
    auto stepText = [](int step, const char* name) {
        return std::string(name) + " step " + std::to_string(step) + std::string(300, '.') + "\r\n";
    };
    struct Case {
        const char* failing;              // the file the disk refuses in step 2
        std::vector<std::string> refused;  // the files whose cut-back the system refuses
        std::vector<std::pair<std::string, bool>> uncut;  // named, and whether whole
    } cases[] = {
        {"Bulk.csv", {"Liquid.csv"}, {{"Liquid.csv", true}}},
        {"Bulk.csv", {"Bulk.csv"}, {{"Bulk.csv", false}}},
        {"Liquid.csv", {"Output.txt", "Liquid.csv", "Solids.csv"}, {{"Output.txt", true}, {"Liquid.csv", false}}},
        {"Output.txt", {"Liquid.csv", "Solids.csv", "Bulk.csv"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + " full");
        fs::path dir = test::ScratchDir("orva-resultfiles-uncut-");
        ResultFiles files;
        std::string failedName, failure;
        ASSERT_TRUE(files.Open(dir.string(), failedName, failure)) << failure;
        ResultFile* byName[] = {&files.Output, &files.Liquid, &files.Solids, &files.Bulk};
        for (int k = 0; k < 4; ++k) byName[k]->Write(stepText(1, names[k]));
        files.Flush(1);
        ResultFileRoomForTests = [&](const std::string& name) {
            return name == c.failing ? stepText(1, c.failing).size() + 100 : UINT64_MAX;
        };
        ResultFileCutBackErrorForTests = [&](const std::string& name) {
            return std::find(c.refused.begin(), c.refused.end(), name) != c.refused.end() ? EIO : 0;
        };
        for (int k = 0; k < 4; ++k) byName[k]->Write(stepText(2, names[k]));
        EXPECT_THROW(files.Flush(2), Fault);
        EXPECT_EQ(files.WholeStep, 1);
        EXPECT_EQ(files.StepWritten, 2);
        const std::vector<UncutFile> uncut = files.CutBack();
        files.Close();
        ResultFileRoomForTests = nullptr;
        ResultFileCutBackErrorForTests = nullptr;

        ASSERT_EQ(uncut.size(), c.uncut.size());
        for (std::size_t k = 0; k < uncut.size(); ++k) {
            EXPECT_EQ(uncut[k].name, c.uncut[k].first);
            EXPECT_EQ(uncut[k].failure, "Input/output error");
            EXPECT_EQ(uncut[k].endsWithWholeStep, c.uncut[k].second);
        }
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(names[k]);
            std::string expected = stepText(1, names[k]);
            auto named = std::find_if(c.uncut.begin(), c.uncut.end(), [&](const auto& u) { return u.first == names[k]; });
            if (named != c.uncut.end())
                expected += named->second ? stepText(2, names[k]) : stepText(2, names[k]).substr(0, 100);
            EXPECT_EQ(test::ReadText(dir / names[k]), expected);
        }
        fs::remove_all(dir);
    }
}

// Cutting back on a fault that is no write failure leaves the report as it
// stands (its block closed by the failure line) and drops a table row cut
// short.
TEST(ResultFiles, CuttingBackTheTablesAloneKeepsTheReport) {
    fs::path dir = test::ScratchDir("orva-resultfiles-tables-");
    ResultFiles files;
    std::string failedName, failure;
    ASSERT_TRUE(files.Open(dir.string(), failedName, failure)) << failure;
    files.Output.WriteLine("heads");
    files.Liquid.WriteLine("0, heads");
    files.Flush();
    files.Output.WriteLine("STEP FAILED");
    files.Output.Flush();
    files.Liquid.Write("1, a row cut sh");
    files.CutBack(true);
    EXPECT_FALSE(files.WriteFailure(failedName, failure));
    EXPECT_TRUE(files.Close());
    EXPECT_EQ(test::ReadText(dir / "Output.txt"), "heads\r\nSTEP FAILED\r\n");
    EXPECT_EQ(test::ReadText(dir / "Liquid.csv"), "0, heads\r\n");
    fs::remove_all(dir);
}

// The previous run's four files go before a run writes anything; a folder in
// a file's place is left for the open to report.
TEST(ResultFiles, ThePreviousRunsFilesAreRemoved) {
    fs::path dir = test::ScratchDir("orva-resultfiles-remove-");
    for (const char* name : {"Output.txt", "Solids.csv", "Bulk.csv"}) std::ofstream(dir / name) << "previous run";
    std::ofstream(dir / "Reset.orv") << "inputs";
    ResultFiles files;
    std::string failedName, failure;
    EXPECT_TRUE(files.RemovePrevious(dir.string(), failedName, failure)) << failure;
    for (const char* name : {"Output.txt", "Liquid.csv", "Solids.csv", "Bulk.csv"}) EXPECT_FALSE(fs::exists(dir / name));
    EXPECT_TRUE(fs::exists(dir / "Reset.orv"));

    fs::create_directories(dir / "Solids.csv");
    EXPECT_FALSE(files.RemovePrevious(dir.string(), failedName, failure));
    EXPECT_EQ(failedName, "Solids.csv");
    EXPECT_TRUE(fs::is_directory(dir / "Solids.csv"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orva
