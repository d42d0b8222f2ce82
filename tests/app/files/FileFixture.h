// A program directory and a user directory of their own for each test, the
// database loaded and the start-up paths set, the window hooks counting
// their calls. The current directory is restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/inputs/Startup.h"
#include "app/inputs/WindowHooks.h"
#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "database/PhaseOptions.h"
#include "support/Fixtures.h"
#include "support/TestFiles.h"

namespace orva::test {

// Shared set-up for tests that work on the program's global tables and on real files. SetUp builds
// the directories first, then the tables, then the hooks. TearDown undoes this after the test, and
// the hooks must not outlive the fixture because their lambdas hold its address.
class FileFixture : public CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        namespace fs = std::filesystem;
        // Saved before the test can change it, so that TearDown has a directory to go back to.
        savedCwd_ = fs::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // The name of a parameterised test holds a slash, which would split the directory name
        // into two path levels: "Reads/0" becomes "Reads_0".
        for (char& c : name)
            if (c == '/') c = '_';
        root_ = ScratchDir("orva-files-" + name + "-");
        fs::create_directories(root_ / "prog");
        fs::create_directories(root_ / "user");
        // A test that wipes the shared state has to repeat these three calls in this order, as
        // WriteReadWriteIsByteIdentical does.
        LoadDatabaseTables();
        ApplyStartupCorrections();
        InitiallizeCore(prog());
        // The hooks are installed after the start-up calls, so the counters begin at 0 for the
        // test itself.
        WindowHooks = {};
        WindowHooks.RefreshControls = [this] { ++refreshes; };
        WindowHooks.IsotopeUpdateDisplay = [this] { ++isotopeRefreshes; };
        WindowHooks.SelectFirstResultTab = [this] { ++firstTabSelections; };
        WindowHooks.SetCaption = [this](const std::string& c) { caption = c; };
        // The pane keeps the last text while the counter tells how often one was shown.
        WindowHooks.ShowOutputText = [this](const std::string& t) {
            outputPane = t;
            ++outputShown;
        };
    }
    // The current directory is restored before root_ is removed, since the test may have left it
    // inside that tree. The hooks are cleared while the fixture still exists.
    void TearDown() override {
        std::filesystem::current_path(savedCwd_);
        std::filesystem::remove_all(root_);
        WindowHooks = {};
        CleanState::TearDown();
    }

    std::string prog() const { return (root_ / "prog").string(); }
    std::string user() const { return (root_ / "user").string(); }
    std::string inProg(const std::string& name) const { return (root_ / "prog" / name).string(); }
    std::string inUser(const std::string& name) const { return (root_ / "user" / name).string(); }

    // Binary mode keeps CR LF as two bytes. A file that cannot be opened gives an empty string, so
    // a comparison fails instead of throwing.
    static std::string ReadBytes(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Replaces the whole file. Its directory must exist already, which is why FillRichInputs
    // creates commaDir() before richPath() is written.
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << bytes;
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    // The lines of a CR LF text, without their line ends.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t p = 0;
        // A final CR LF adds no empty entry, but an empty line before it counts: "a\r\n\r\n" gives
        // "a" and "". A last piece without a line end is kept.
        while (p < text.size()) {
            std::size_t e = text.find("\r\n", p);
            if (e == std::string::npos) {
                lines.push_back(text.substr(p));
                break;
            }
            lines.push_back(text.substr(p, e - p));
            p = e + 2;
        }
        return lines;
    }

    // Every table of the file filled with values that exercise the number
    // forms (fractions, thirds, exponents, negatives), assimilation on, the
    // isentropic path and non-default options; the remembered file lies in a
    // directory whose name holds a comma.
    void FillRichInputs() {
        namespace fs = std::filesystem;
        fs::create_directories(commaDir());
        TStart = 1423.15;
        PStart = 2500.5;
        // A third has no finite decimal form, so this value tests the 15 significant digits of the
        // file.
        TStop = 1023.15 + 1.0 / 3.0;
        TInc = -7.5;
        PStop = 1234.5678901234567;
        PInc = -12.25;
        dPdT = 0.0625;
        HInc = -2500.0;
        dPdH = 1.5e-7;
        SInc = -0.75;
        dPdS = 3.3;
        VInc = -0.037;
        dTdV = 12.5;
        for (int k = 1; k <= 15; ++k) {
            LiquidWt(k) = 10.0 / k + 0.001 * k;
            LiqAssimOxides(k) = k * 1.1;
            SolAssimOxides(k) = 100.0 / (k + 2);
        }
        for (int p = 1; p <= 38; ++p) PhaseExcluded(p) = p % 2 == 1 || p == 8;
        FractionateFlag = true;
        // One of the four path flags must be true, because the reader refuses a file with none or
        // with two.
        IsobaricFlag = false;
        IsentropicFlag = true;
        AssimilateFlag = true;
        MeltFlag = false;
        OxygenBuffer = "QFM-2";
        GraphIndex = 7;
        LiqAssimT = 1173.15;
        SolAssimT = 973.15;
        AssimSteps = 12;
        LiqAssimMass = 2.5;
        SolAssimMass = 1.25;
        MassEruptedPerStep = 0.5;
        StopOnProblem = true;
        for (int e = 1; e <= 40; ++e) {
            BulkTrace(e) = e * 1.5;
            LiqAssimTrace(e) = 1000.0 / e;
            SolAssimTrace(e) = e * e * 0.01;
            // The product is taken before the remainder: element 2 in phase 1 gives 2 * 0.013 +
            // 0.000002 = 0.026002.
            for (int p = 1; p <= 38; ++p) PartitionCoef(e, p) = (e * p % 17) * 0.013 + 1e-6 * e;
        }
        for (int p = 1; p <= 38; ++p) IdealModel(p) = p % 4 != 0;
        IdealModel(PlagioclasePhase) = false;
        IdealModel(GasPhase) = false;
        PyxModel = 3;
        // Runs after the model options are set and before the loop below, which takes the number
        // of end-members from NComponents.
        UpdatePhaseConstants();
        for (int p = 1; p <= 37; ++p) {
            AssimPhase(p) = p % 3 == 0;
            AssimPhaseMass(p) = p * 0.7;
            // A pure phase holds all of its one end-member, as Add/Update
            // stores it; the fraction boxes take 0 to 1.
            for (int j = 1; j <= NComponents(p); ++j)
                AssimPhaseX(p, j) = NComponents(p) == 1 ? 1.0 : 1.0 / NComponents(p) + 0.001 * j;
        }
        SolAssimH = -1.23456789e6;
        SolAssimS = 250.125;
        SolAssimV = 4.5;
        LiqAssimH = -1.5e6;
        LiqAssimS = 300.5;
        LiqAssimV = 4.25;
        for (int i = 0; i <= 14; ++i) BigDOption(i) = i % 2 == 1;
        PyxTiO2(1) = 0.35;
        PyxTiO2(2) = 0.6;
        PyxTiO2(3) = 1.2;
        // Sources 1 and 2 get these ratios raised by 1 and 2 percent, so a ratio read into the
        // wrong source shows.
        const double ratios[5] = {0.70352, 0.512638, 18.75, 15.6, 38.4};
        for (int src = 0; src <= 2; ++src)
            for (int y = 0; y <= 4; ++y) IsotopeRatio(src, y) = ratios[y] * (1.0 + 0.01 * src);
        // One separator has to be on and the other off, or the reader refuses the file.
        CsvUseComma = false;
        CsvUseSemicolon = true;
        UserFileTitle = "rich.orv";
        UserFilePath = richPath();
        UserDrive = "";
        UserDir = commaDir();
    }
    std::string commaDir() const { return (root_ / "user" / "Smith, J").string(); }
    std::string richPath() const { return (root_ / "user" / "Smith, J" / "rich.orv").string(); }

    int refreshes = 0, isotopeRefreshes = 0, firstTabSelections = 0, outputShown = 0;
    std::string caption, outputPane;

private:
    std::filesystem::path root_, savedCwd_;
};

}  // namespace orva::test
