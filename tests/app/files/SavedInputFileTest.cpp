/*
 * Checks the text file that keeps a run's inputs: its layout of 185 lines, reading it back, the
 * refusal of bad files, and saving over the working copy Reset.orv. Most tests get a good file
 * from DefaultFile or RichFile and alter a line or a field. The text then goes straight to
 * ParseSavedInputFile, which fills a SavedInputs, or through ResetData, Reset_Click or
 * mnuOpen_Click, which act on the shared state. CaptureSavedInputs and FormatSavedInputFile turn
 * that state back into text for comparison. InputsLoaded must be set with care, as it decides
 * whether a read counts as the first one.
 */
#include "app/files/SavedInputFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/files/FileCommands.h"
#include "app/files/Directories.h"
#include "app/files/FileFixture.h"
#include "app/files/ProgramDirectoryLock.h"
#include "app/inputs/RunInputs.h"
#include "common/Constants.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "trace/TraceInputs.h"

namespace orva {
namespace {

using test::FileFixture;

// n must not be negative: the cast would turn -1 into a huge length and the string constructor
// would throw.
std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class SavedInputFileTest : public FileFixture {
protected:
    // The state of a first start without a working copy, then saved.
    std::string DefaultFile() {
        // Needs a program directory without Reset.orv: ResetData then puts the defaults in memory
        // and leaves one warning in hostScript.messages. Callers that expect no messages later
        // must clear that list first.
        double Tk = 0, Pb = 0;
        ResetData(Tk, Pb);
        SaveData();
        return ReadBytes(inProg("Reset.orv"));
    }
    // The rich inputs saved at their own remembered location, loaded once.
    std::string RichFile() {
        FillRichInputs();
        // With this flag set, later reads take the path and the assimilation choice from the file
        // instead of starting isobaric.
        InputsLoaded = true;
        UpdateDisplay();
        SaveData();
        std::string bytes = ReadBytes(inProg("Reset.orv"));
        // The remembered location needs a real file, or ResetData would warn that it is absent and
        // fall back to the working copy.
        WriteBytes(richPath(), bytes);
        return bytes;
    }
    // file with field `field` (0-based, between commas) of line `line`
    // holding value; field -1: the whole line.
    static std::string WithField(const std::string& file, int line, int field, const std::string& value) {
        auto lines = Lines(file);
        // A reference, so the edit below changes the entry in lines that is joined again at the
        // end.
        std::string& l = lines[static_cast<std::size_t>(line - 1)];
        if (field < 0) {
            l = value;
        } else {
            // b ends up just after comma number `field`, and e at the next comma or at the end of
            // the line. Field 1 of "AssimSteps     ,             12" set to 100 gives "AssimSteps
            // , 100". The print zones are lost, which does not matter to the reader because it
            // goes by the commas. The line must hold at least `field` commas.
            std::size_t b = 0;
            for (int k = 0; k < field; ++k) b = l.find(',', b) + 1;
            std::size_t e = l.find(',', b);
            l = l.substr(0, b) + " " + value + (e == std::string::npos ? "" : l.substr(e));
        }
        std::string out;
        for (const auto& x : lines) out += x + "\r\n";
        return out;
    }
    // The file that the values in memory would give.
    static std::string MemoryAsFile() {
        // One string comparison then covers all the values the file holds. CurrentT and CurrentP
        // are not covered, so tests that care about them check them separately.
        SavedInputs s;
        CaptureSavedInputs(s);
        return FormatSavedInputFile(s);
    }
};

TEST_F(SavedInputFileTest, DefaultFileLinesFollowTheColumnLayout) {
    std::string bytes = DefaultFile();
    ASSERT_EQ(hostScript.messages.size(), 1u);  // the missing working copy
    auto lines = Lines(bytes);
    ASSERT_EQ(lines.size(), 185u);
    // Every line ends in CR LF, the last one included, and no bare LF occurs.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    // The two counts agree only if each LF has a CR before it. The test i > 0 keeps the look back
    // inside the string.
    std::size_t lf = 0, crlf = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') ++lf, crlf += (i > 0 && bytes[i - 1] == '\r');
    EXPECT_EQ(lf, 185u);
    EXPECT_EQ(crlf, 185u);

    // Texts by line number, counted from 1. A print zone is 14 columns wide and a positive number
    // has a blank in place of its sign: " 500," takes 5 columns and 9 blanks fill the zone, "
    // 1273.15," takes 9 and needs 5. Names padded to 15 with their comma take 16 columns, so 12
    // blanks lead to the third zone at column 29.
    struct Golden {
        int line;
        std::string text;
    } golden[] = {
        {1, "Data from last start of execution or save option (NiO and CoO not currently used):"},
        // values start in the print zones at columns 1, 15, 29, 43
        {2, " 1273.15," + Spaces(5) + " 500," + Spaces(9) + " 1073.15," + Spaces(5) + "-20"},
        {3, " 500," + Spaces(9) + " 0," + Spaces(11) + " 0"},
        {5, "SiO2  ," + Spaces(7) + " 0," + Spaces(11) + " 0," + Spaces(11) + " 0"},
        {19, "S     ," + Spaces(7) + " 0," + Spaces(11) + " 0," + Spaces(11) + " 0"},
        {21, "Olivine        ," + Spaces(12) + "False"},
        {28, "NephelineSS    ," + Spaces(12) + "True"},
        {58, "Liquid2        ," + Spaces(12) + "True"},  // excluded at start-up
        {61, "Isobaric       ," + Spaces(12) + "True"},
        {62, "Isentropic     ," + Spaces(12) + "False," + Spaces(8) + "-1," + Spaces(11) + " 0"},
        {63, "Isenthalpic    ," + Spaces(12) + "False," + Spaces(8) + "-4000," + Spaces(8) + " 0"},
        // V step in cm3: -0.1 J/bar is -1 cm3
        {64, "Isochoric      ," + Spaces(12) + "False," + Spaces(8) + "-1," + Spaces(11) + " 0"},
        {67, "FO2:           ," + Spaces(12) + "Absent"},
        {68, "ApproachParam  ," + Spaces(12) + " 5 "},
        {69, "Graph index    ," + Spaces(12) + " 0 "},
        {70, "T liquid assimilant   ," + Spaces(5) + " 1073.15"},
        {72, "AssimSteps     ," + Spaces(12) + " 1"},
        {75, "Mass Erupted/step ," + Spaces(9) + " 0"},
        {76, "Stop if problem," + Spaces(12) + "False"},
        {125, "Olivine        ,   False,    0,    2 ,   0,    0"},
        {127, "AlkaliFeldspar ,   False,    0,    1 ,   0"},
        {162, "H-Solid Assimilant,    0"},
        {165, "H-Liquid Assimilant,    0"},
        {169, "False, False, False, False, False, False, False, False, False, False, False, False, False, False, False"},
        {170, " 1 "},
        {174, " 0 ,  0 ,  0 ,  0 ,  0 "},
        {179, "Pyx model,  1 "},
        {180, "Data delimitor"},
        {181, "True, False"},
        {182, "Reset.orv"},
        {183, "Reset.orv"},
        {184, ""},
        {185, prog()},
    };
    // EXPECT rather than ASSERT, so one run lists all the lines that differ.
    for (const auto& g : golden) EXPECT_EQ(lines[static_cast<std::size_t>(g.line - 1)], g.text) << "line " << g.line;

    // Symbol lines: each symbol padded to two characters and followed by a tab.
    EXPECT_EQ(lines[77].substr(0, 18), "Cl\tF \tSc\tTi\tV \tCr\t");
    // Forty symbols of two characters and a tab make 120 characters, the last tab included.
    EXPECT_EQ(lines[77].size(), 40u * 3);
    // "Phase" is padded to 16 characters, the width of a padded phase name with its comma.
    EXPECT_EQ(lines[84].substr(0, 22), "Phase           Cl\tF \t");
    // Value lines: "," and a tab between values, none after the last.
    std::string ones;
    // The default concentrations are all 1, so the expected line is " 1" followed by 39 times ",\t
    // 1".
    for (int e = 1; e <= 40; ++e) ones += e == 1 ? " 1" : ",\t 1";
    EXPECT_EQ(lines[78], ones);
    EXPECT_EQ(lines[85].substr(0, 25), "Olivine        , 0,\t 0,\t ");
    EXPECT_EQ(lines[177].substr(0, 24), "False, True, True, False");
}

TEST_F(SavedInputFileTest, ValuesLineUpInPrintZonesAsInTheExample) {
    // Called for the state it leaves in memory; the save below replaces the file it wrote.
    DefaultFile();
    LiquidWt(SiO2Oxide) = 49.5;
    SaveData();
    auto lines = Lines(ReadBytes(inProg("Reset.orv")));
    // SiO2 padded to six and a comma in 1-7, the sign blank and 49.5 in 15-19,
    // a comma in 20, " 0," in 29-31 and " 0" in 43-44.
    EXPECT_EQ(lines[4], "SiO2  ,        49.5,         0,            0");
    // find counts from 0, so 15 means column 16, just after the sign blank. The length below is
    // two zones of 14, a third of 14, and the two characters of " 0".
    EXPECT_EQ(lines[4].find("49.5"), 15u);
    EXPECT_EQ(lines[4].size(), 44u);
}

TEST_F(SavedInputFileTest, WriteReadWriteIsByteIdentical) {
    // The defaults have to come first: DefaultFile relies on there being no working copy yet, and
    // the rich pass finds the one left by the first.
    for (bool rich : {false, true}) {
        SCOPED_TRACE(rich ? "rich" : "defaults");
        std::string first = rich ? RichFile() : DefaultFile();
        // Scramble memory: every value the file holds changes.
        std::string title = UserFileTitle, path = UserFilePath;
        // Wiping the shared state also undoes the start-up work of SetUp, so it is repeated before
        // the file is read.
        ResetSharedState();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        InitiallizeCore(prog());
        UserFileTitle = title;
        UserFilePath = path;
        // Three marks that neither file holds, the last in the far corner of the coefficient table
        // (the rich value there is 7 * 0.013 + 0.00004 = 0.09104). If the read left one of them
        // alone, the second save would differ from the first.
        TStart = 5.0;
        LiquidWt(Al2O3Oxide) = 99.0;
        PartitionCoef(40, 38) = 7.0;
        InputsLoaded = true;  // keep the file's path and assimilation choice
        // DefaultFile left its warning in the list, and the check below is about this read alone.
        hostScript.messages.clear();
        double Tk = 0, Pb = 0;
        ResetData(Tk, Pb);
        EXPECT_TRUE(hostScript.messages.empty()) << hostScript.messages.front().text;
        SaveData();
        EXPECT_EQ(ReadBytes(inProg("Reset.orv")), first);
        // ResetData also hands the start temperature and pressure back through its two arguments.
        EXPECT_EQ(Tk, TStart);
        EXPECT_EQ(Pb, PStart);
    }
}

TEST_F(SavedInputFileTest, ReadRestoresValuesAndScalings) {
    RichFile();
    SavedInputs s;
    CaptureSavedInputs(s);
    // The largest ratio the isotope history holds is read back.
    s.IsotopeRatio(1, 2) = MaxIsotopeRatio;
    // A fresh object, so the values checked below come from the text and not from s.
    SavedInputs r;
    std::string failure;
    ASSERT_TRUE(ParseSavedInputFile(FormatSavedInputFile(s), r, failure)) << failure;
    EXPECT_EQ(r.IsotopeRatio(1, 2), MaxIsotopeRatio);
    EXPECT_EQ(r.TStart, 1423.15);
    // 15 significant digits of a third
    EXPECT_NEAR(r.TStop, 1023.15 + 1.0 / 3.0, 1e-11);
    EXPECT_EQ(r.dPdH, 1.5e-7);
    // The steps in volume are scaled by ten on the way out and back on the way in. That can change
    // the last bits, so these two comparisons allow a few units in the last place.
    EXPECT_DOUBLE_EQ(r.VInc, -0.037);  // saved as -.37 cm3
    EXPECT_DOUBLE_EQ(r.dTdV, 12.5);    // saved as 1.25 K per cm3
    EXPECT_EQ(r.OxygenBuffer, "QFM-2");
    EXPECT_EQ(r.GraphIndex, 7);
    EXPECT_EQ(r.AssimSteps, 12);
    EXPECT_EQ(r.PyxModel, 3);
    EXPECT_TRUE(r.AssimilateFlag);
    EXPECT_TRUE(r.IsentropicFlag);
    EXPECT_FALSE(r.CsvUseComma);
    EXPECT_TRUE(r.CsvUseSemicolon);
    // The last of eight end-members from FillRichInputs: 0.125 + 0.008 = 0.133.
    EXPECT_EQ(r.AssimPhaseX(LowCaPyroxenePhase, 8), 1.0 / 8 + 0.008);
    // Source 2 raises the ratio by 2 percent, from 38.4 to 39.168.
    EXPECT_EQ(r.IsotopeRatio(2, 4), 38.4 * 1.02);
    // A directory holding a comma comes back whole.
    EXPECT_EQ(r.UserDir, commaDir());
}

TEST_F(SavedInputFileTest, FirstCompleteReadStartsIsobaricWithoutAssimilation) {
    RichFile();
    // Makes the next complete read count as the first of the session, although RichFile has set
    // the flag. The file itself says isentropic with assimilation, so the checks below show that a
    // first read overrides these two choices.
    InputsLoaded = false;
    double Tk = 0, Pb = 0;
    ResetData(Tk, Pb);
    EXPECT_TRUE(IsobaricFlag);
    EXPECT_FALSE(IsentropicFlag || IsenthalpicFlag || IsochoricFlag);
    EXPECT_FALSE(AssimilateFlag);
    // Set by the complete read. This is why Reset_Click further down, reading the same file,
    // brings back the isentropic path and the assimilation.
    EXPECT_TRUE(InputsLoaded);
    EXPECT_EQ(firstTabSelections, 1);
    EXPECT_EQ(isotopeRefreshes, 1);
    EXPECT_GE(refreshes, 1);
    // The phase constants follow the file's options.
    EXPECT_EQ(NComponents(LowCaPyroxenePhase), 8);
    EXPECT_EQ(NComponents(AlkaliFeldsparPhase), 3);
    EXPECT_EQ(NComponents(GasPhase), 6);
    // Reset restores the saved path and assimilation.
    Reset_Click();
    EXPECT_TRUE(IsentropicFlag);
    EXPECT_FALSE(IsobaricFlag);
    EXPECT_TRUE(AssimilateFlag);
}

TEST_F(SavedInputFileTest, MissingWorkingCopyGivesDefaultsAndOneWarning) {
    TStart = 5.0;
    LiquidWt(SiO2Oxide) = 50.0;  // compositions keep their values
    PInc = 3.0;          // so does everything the defaults do not name
    // Starts at 1 so that the checks on Tk and Pb show that the defaults were handed back as well
    // as stored.
    double Tk = 1, Pb = 1;
    ResetData(Tk, Pb);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "RESET.ORV file not found\r\n   Check all input values for correctness");
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(hostScript.beeps, 1);
    EXPECT_EQ(Tk, 1273.15);
    EXPECT_EQ(Pb, 500.0);
    EXPECT_EQ(TStart, 1273.15);
    EXPECT_EQ(TStop, 1073.15);
    EXPECT_EQ(TInc, -20.0);
    EXPECT_EQ(HInc, -4000.0);
    EXPECT_EQ(SInc, -1.0);
    EXPECT_EQ(VInc, -0.1);
    EXPECT_EQ(AssimSteps, 1);
    EXPECT_EQ(LiqAssimT, 1073.15);
    EXPECT_EQ(BulkTrace(40), 1.0);
    EXPECT_EQ(LiquidTrace(1), 1.0);
    EXPECT_EQ(PyxTiO2(2), 1.0);
    EXPECT_EQ(LiquidWt(SiO2Oxide), 50.0);
    EXPECT_EQ(PInc, 3.0);
    // Defaults do not count as loaded inputs, so the next complete read is still treated as the
    // first.
    EXPECT_FALSE(InputsLoaded);
    // The controls are refreshed once with the defaults. The isotope display and the result tab
    // are left alone because no file was read.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(isotopeRefreshes, 0);
    EXPECT_EQ(firstTabSelections, 0);
}

TEST_F(SavedInputFileTest, OddFilesEndAsTheFileRulesSay) {
    std::string good = RichFile();
    // Works on a copy of the good file, so the replaced line is the one thing that can make the
    // reader refuse it.
    auto replaceLine = [&good](int line, const std::string& text) {
        auto lines = Lines(good);
        lines[static_cast<std::size_t>(line - 1)] = text;
        std::string out;
        for (const auto& l : lines) out += l + "\r\n";
        return out;
    };
    auto firstLines = [&good](int n) {
        auto lines = Lines(good);
        std::string out;
        for (int i = 0; i < n; ++i) out += lines[static_cast<std::size_t>(i)] + "\r\n";
        return out;
    };
    // Sixteen fractions of 1/16 are each within 0 to 1 and add up to 1, so the count of 16 is what
    // the reader has to refuse.
    std::string sixteen = "Olivine        ,   False,    0,    16 ,  ";
    for (int j = 1; j <= 16; ++j) sixteen += (j > 1 ? ",   " : "") + std::string(" .0625");
    // Both lines stay well formed, so nothing but the check of the oxide name can notice the swap.
    auto swapLines = [&good](int a, int b) {
        auto lines = Lines(good);
        std::swap(lines[static_cast<std::size_t>(a - 1)], lines[static_cast<std::size_t>(b - 1)]);
        std::string out;
        for (const auto& l : lines) out += l + "\r\n";
        return out;
    };
    // Changes one value within a line and leaves its other fields as they were. The message is
    // then expected to quote the value as the file spells it, for example "-.21" for a value
    // written without its zero.
    auto replaceField = [&good](int line, int field, const std::string& value) {
        return WithField(good, line, field, value);
    };
    // The rich file is on the isentropic path (line 62 True).
    const std::string notIsentropic = "Isentropic     ,            False,        -.75,          1.5E-07";

    // description is the part of the message before " error opening or reading RESET.ORV". Text
    // that cannot be converted gives "Type mismatch" or "Overflow" without a line; a converted
    // value that is refused gives its line. So a model of 40000, beyond a 16-bit integer,
    // overflows, while 32767 fits and is refused as a value. Temperatures stand in K: 673.14 is
    // 399.99 on the Celsius scale. The ratio 2147.483648 is 2^31 millionths, one more than a
    // signed 32-bit integer holds.
    struct Case {
        const char* what;
        std::string file;
        std::string description;  // empty: the file reads completely
    } cases[] = {
        {"truncated after line 120", firstLines(120), "Input past end of file"},
        {"last line missing", firstLines(184), "Input past end of file"},
        {"Boolean neither True, False nor a number", replaceLine(61, "Isobaric       ,            Maybe"), "Type mismatch"},
        {"unknown oxygen buffer", replaceLine(67, "FO2:           ,            QFM+4"),
         "Invalid property value QFM+4 in line 67"},
        {"assimilant phase with 16 values", replaceLine(125, sixteen), "Subscript out of range in line 125"},
        {"assimilant phase with -1 values", replaceLine(125, "Olivine        ,   False,    0,   -1 ,  "),
         "Subscript out of range in line 125"},
        {"text where a number stands", replaceLine(3, " abc,          0,            0"), "Type mismatch"},
        {"number beyond a double", replaceLine(170, " 1E400 "), "Overflow"},
        {"pyroxene model 0", replaceLine(179, "Pyx model,  0 "), "Invalid property value 0 in line 179"},
        {"pyroxene model -1", replaceLine(179, "Pyx model, -1 "), "Invalid property value -1 in line 179"},
        {"pyroxene model 32767", replaceLine(179, "Pyx model,  32767 "), "Invalid property value 32767 in line 179"},
        {"pyroxene model beyond an integer", replaceLine(179, "Pyx model,  40000 "), "Overflow"},
        {"TiO2 and Al2O3 lines swapped", swapLines(6, 7), "Oxide TiO2 expected in line 6"},
        {"an oxide line without its name", replaceLine(5, "      ,        49.5,         0,            0"),
         "Oxide SiO2 expected in line 5"},
        {"two paths chosen", replaceLine(61, "Isobaric       ,            True"),
         "Invalid property value in lines 61 to 64"},
        {"no path chosen", replaceLine(62, notIsentropic), "Invalid property value in lines 61 to 64"},
        {"101 assimilation steps", replaceLine(72, "AssimSteps     ,             101"),
         "Invalid property value 101 in line 72"},
        {"negative assimilation steps", replaceLine(72, "AssimSteps     ,            -1"),
         "Invalid property value -1 in line 72"},
        {"negative liquid assimilant per step", replaceLine(73, "Assim Liq Mass/step ,       -2.5"),
         "Invalid property value -2.5 in line 73"},
        {"negative eruption per step", replaceLine(75, "Mass Erupted/step ,         -.5"),
         "Invalid property value -.5 in line 75"},
        {"negative assimilant phase mass", replaceLine(125, "Olivine        ,   False,   -.7,    0 ,  "),
         "Invalid property value -.7 in line 125"},
        // The isotope history keeps ratios in millionths in 32-bit integers.
        {"an initial 87/86Sr of 2^31", replaceLine(174, " 2147483648 ,  .513 ,  18.5 ,  15.5 ,  38.2 "),
         "Invalid property value 2147483648 in line 174"},
        {"an initial 87/86Sr just beyond the history", replaceLine(174, " 2147.483648 ,  .513 ,  18.5 ,  15.5 ,  38.2 "),
         "Invalid property value 2147.483648 in line 174"},
        {"a solid assimilant's 208/204Pb of -3000", replaceLine(176, " .72 ,  .5115 ,  19.5 ,  15.8 , -3000 "),
         "Invalid property value -3000 in line 176"},
        {"both CSV separators", replaceLine(181, "True, True"), "Invalid property value True in line 181"},
        {"no CSV separator", replaceLine(181, "False, False"), "Invalid property value False in line 181"},
        // Values the boxes refuse, one of each kind: the line and the value
        // as the file holds them.
        {"T start 399.99 \xC2\xB0" "C", replaceField(2, 0, "673.14"), "Invalid property value 673.14 in line 2"},
        {"P start above 30000 bar", replaceField(2, 1, "30000.01"), "Invalid property value 30000.01 in line 2"},
        {"T stop 100000 K", replaceField(2, 2, "100000"), "Invalid property value 100000 in line 2"},
        {"P stop below 1 bar", replaceField(3, 0, ".5"), "Invalid property value .5 in line 3"},
        {"a negative oxide in the liquid", replaceField(8, 1, "-.21"), "Invalid property value -.21 in line 8"},
        {"a negative liquid assimilant oxide", replaceField(5, 2, "-1"), "Invalid property value -1 in line 5"},
        {"the liquid assimilant at 300 \xC2\xB0" "C", replaceField(70, 1, "573.15"),
         "Invalid property value 573.15 in line 70"},
        {"the solid assimilant at 0 \xC2\xB0" "C", replaceField(71, 1, "273.15"),
         "Invalid property value 273.15 in line 71"},
        {"the solid assimilant above 2000 K", replaceField(71, 1, "2000.01"),
         "Invalid property value 2000.01 in line 71"},
        {"no assimilation steps", replaceField(72, 1, "0"), "Invalid property value 0 in line 72"},
        {"a negative solid assimilant per step", replaceField(74, 1, "-1"), "Invalid property value -1 in line 74"},
        {"a bulk concentration above 100000", replaceField(79, 3, "100000.1"),
         "Invalid property value 100000.1 in line 79"},
        {"a negative liquid assimilant concentration", replaceField(81, 0, "-1"), "Invalid property value -1 in line 81"},
        {"a solid assimilant concentration of a million", replaceField(83, 39, "1E6"),
         "Invalid property value 1E6 in line 83"},
        {"a partition coefficient above 100000", replaceField(90, 5, "200000"),
         "Invalid property value 200000 in line 90"},
        {"an end-member fraction above 1", replaceField(125, 4, "1.5"), "Invalid property value 1.5 in line 125"},
        {"a negative end-member fraction", replaceField(125, 5, "-.1"), "Invalid property value -.1 in line 125"},
        {"a negative orthopyroxene TiO2", replaceLine(170, "-.35 "), "Invalid property value -.35 in line 170"},
        {"a negative augite TiO2", replaceLine(172, "-1 "), "Invalid property value -1 in line 172"},
        {"a negative liquid assimilant ratio", replaceField(175, 1, "-.5"), "Invalid property value -.5 in line 175"},
        {"larger than any saved-input file", std::string(MaxSavedInputBytes, ' ') + good,
         "File too large to be a saved-input file (over 128 KB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same bad text goes in by both routes, because an opened file and the working copy
        // must be judged alike.
        for (bool viaOpen : {false, true}) {
            SCOPED_TRACE(viaOpen ? "Open" : "Reset");
            // Memory holds the rich inputs and the working copy is good.
            WriteBytes(inProg("Reset.orv"), good);
            double Tk = 0, Pb = 0;
            // Brings memory back to the good file before the snapshot. Taking it after a read
            // means that the rounding to 15 digits is already in it.
            ResetData(Tk, Pb);
            std::string before = MemoryAsFile();
            // Marks unlike the file's 1423.15 and 2500.5, so a failed read that still passed on
            // its start values would be seen.
            CurrentT = 1111.0;
            CurrentP = 222.0;
            // Removes what the preparation may have left, so the single message and the single
            // beep below belong to the failed read.
            hostScript.messages.clear();
            hostScript.beeps = 0;
            if (viaOpen) {
                WriteBytes(inUser("bad.orv"), c.file);
                // Sets the answer that the file dialog gives when mnuOpen_Click asks for a file.
                hostScript.ChooseFileAnswer(inUser("bad.orv"));
                mnuOpen_Click();
            } else {
                WriteBytes(inProg("Reset.orv"), c.file);
                Reset_Click();
            }
            ASSERT_EQ(hostScript.messages.size(), 1u);
            // The text names RESET.ORV on both routes, even when the file chosen through Open was
            // bad.orv.
            EXPECT_EQ(hostScript.messages[0].text,
                      c.description + " error opening or reading RESET.ORV\r\n   Check all input values for correctness");
            EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
            EXPECT_EQ(hostScript.beeps, 1);
            EXPECT_EQ(MemoryAsFile(), before);
            EXPECT_EQ(CurrentT, 1111.0);
            EXPECT_EQ(CurrentP, 222.0);
            // The working copy is left as it was: the good one after a
            // failed Open, the bad one itself after a failed Reset.
            EXPECT_EQ(ReadBytes(inProg("Reset.orv")), viaOpen ? good : c.file);
        }
    }
}

// The reader and the boxes judge a value alike: for entries on both sides
// of each box's limits, the value the box would store reads from the file
// exactly when the box accepts the entry. The boxes answer through their
// own validation (a refused entry gives a message or keeps the focus).
TEST_F(SavedInputFileTest, TheReaderRefusesWhatTheBoxesRefuse) {
    const std::string good = RichFile();
    // k is the index of the box: 0 is T start, 1 T stop, 3 P start and 4 P stop. These boxes
    // refuse an entry with a message.
    auto intensive = [](int k) {
        return [k](const std::string& t) { return ValidateIntensiveEntry(k, t, KeyLeave).message.empty(); };
    };
    // The concentration boxes refuse by keeping the focus, so that is what counts here. Element 7
    // matches field 6 in the table below, since these lines have no name in front and fields count
    // from 0.
    auto traceBox = [](TraceSet set) {
        return [set](const std::string& t) { return !ValidateTraceEntry(set, 7, t, KeyLeave).keepFocus; };
    };
    // The temperature boxes take degrees Celsius and the file holds kelvins: 400 is stored as
    // 673.15.
    const std::function<double(double)> kelvin = [](double c) { return c + ZeroCelsius; };
    const std::function<double(double)> same = [](double v) { return v; };
    const std::vector<std::string> traceEntries{"-0.5", "0", "100000", "100000.5"};
    struct Box {
        const char* what;
        int line, field;
        std::function<bool(const std::string&)> accepts;
        std::function<double(double)> stored;
        std::vector<std::string> entries;
    } boxes[] = {
        {"T start", 2, 0, intensive(0), kelvin, {"-273.15", "399.99", "400", "1000", "2500", "2500.01"}},
        {"P start", 2, 1, intensive(3), same, {"0.99", "1", "30000", "30000.5"}},
        {"T stop", 2, 2, intensive(1), kelvin, {"399.99", "400", "2500", "2500.01", "99726.85"}},
        {"P stop", 3, 0, intensive(4), same, {"0", "1", "30000", "30001"}},
        {"an oxide", 8, 1, [](const std::string& t) { return ValidateOxideEntry(4, t, KeyLeave).message.empty(); },
         same, {"-0.001", "0", "12.5"}},
        {"a bulk concentration", 79, 6, traceBox(TraceSet::InitialLiquid), same, traceEntries},
        {"a liquid assimilant concentration", 81, 6, traceBox(TraceSet::LiquidAssimilant), same, traceEntries},
        {"a solid assimilant concentration", 83, 6, traceBox(TraceSet::SolidAssimilant), same, traceEntries},
        {"a partition coefficient", 88, 7,
         [](const std::string& t) { return !ValidatePartitionCoefEntry(7, 3, t, KeyLeave).keepFocus; }, same,
         {"0", "100000", "100000.5"}},
        {"an isotope ratio", 175, 2,
         [](const std::string& t) { return !ValidateIsotopeEntry(2, 2, t, KeyLeave).keepFocus; }, same,
         {"-0.1", "0", "2147.483647", "2147.483648"}},
        {"the orthopyroxene TiO2", 170, -1, [](const std::string& t) { return !ValidateTiO2Entry(1, t, KeyLeave).keepFocus; },
         same, {"-0.01", "0", "5"}},
        {"the augite TiO2", 172, -1, [](const std::string& t) { return !ValidateTiO2Entry(3, t, KeyLeave).keepFocus; },
         same, {"-0.01", "0", "5"}},
    };
    for (const Box& box : boxes) {
        for (const std::string& entry : box.entries) {
            SCOPED_TRACE(std::string(box.what) + " entered as " + entry);
            const bool boxTakes = box.accepts(entry);
            // Written the way the file writer does it. A T stop entry of 99726.85 becomes 100000
            // K, which both sides have to refuse.
            const std::string value = NumberText(box.stored(std::stod(entry)));
            SavedInputs s;
            std::string failure;
            // The altered text is made from the good file again for each entry, so a refused value
            // cannot spoil the next check.
            const bool read = ParseSavedInputFile(WithField(good, box.line, box.field, value), s, failure);
            EXPECT_EQ(read, boxTakes) << failure;
            if (!read) {
                std::string shown = value;
                // NumberText puts a blank before a positive number, but the reader's message
                // quotes the value without it: " 673.14" is shown as "673.14".
                shown.erase(0, shown.find_first_not_of(' '));
                EXPECT_EQ(failure, "Invalid property value " + shown + " in line " + std::to_string(box.line));
            }
        }
    }
}

// The values at the edges of what the windows take and store read back as
// written: the limits of every box, 0 K for a solid assimilant never given
// a temperature, a liquid assimilant at the lowest T start the window
// copies into it, and the pigeonite TiO2, which no box takes.
TEST_F(SavedInputFileTest, TheEdgesOfWhatTheWindowsStoreRead) {
    const std::string good = RichFile();
    struct Edge {
        const char* what;
        int line, field;
        const char* value;
        std::function<double(const SavedInputs&)> read;
        double expected;
    } edges[] = {
        {"T start 400 \xC2\xB0" "C", 2, 0, "673.15", [](const SavedInputs& s) { return s.TStart; }, 673.15},
        {"P start 1 bar", 2, 1, "1", [](const SavedInputs& s) { return s.PStart; }, 1.0},
        {"T stop 2500 \xC2\xB0" "C", 2, 2, "2773.15", [](const SavedInputs& s) { return s.TStop; }, 2773.15},
        {"P stop 30000 bar", 3, 0, "30000", [](const SavedInputs& s) { return s.PStop; }, 30000.0},
        {"no SiO2", 5, 1, "0", [](const SavedInputs& s) { return double(s.LiquidWt(1)); }, 0.0},
        {"a liquid assimilant at T start's 400 \xC2\xB0" "C", 70, 1, "673.15",
         [](const SavedInputs& s) { return s.LiqAssimT; }, 673.15},
        {"a liquid assimilant at 2500 \xC2\xB0" "C", 70, 1, "2773.15",
         [](const SavedInputs& s) { return s.LiqAssimT; }, 2773.15},
        {"a solid assimilant never given a T", 71, 1, "0", [](const SavedInputs& s) { return s.SolAssimT; }, 0.0},
        {"a solid assimilant at 25 \xC2\xB0" "C", 71, 1, "298.15",
         [](const SavedInputs& s) { return s.SolAssimT; }, 298.15},
        {"a solid assimilant at 2000 K", 71, 1, "2000", [](const SavedInputs& s) { return s.SolAssimT; }, 2000.0},
        {"one assimilation step", 72, 1, "1", [](const SavedInputs& s) { return double(s.AssimSteps); }, 1.0},
        {"100 assimilation steps", 72, 1, "100", [](const SavedInputs& s) { return double(s.AssimSteps); }, 100.0},
        {"no eruption", 75, 1, "0", [](const SavedInputs& s) { return s.MassEruptedPerStep; }, 0.0},
        {"an end-member fraction of 0", 125, 4, "0", [](const SavedInputs& s) { return double(s.AssimPhaseX(1, 1)); },
         0.0},
        {"an end-member fraction of 1", 125, 5, "1", [](const SavedInputs& s) { return double(s.AssimPhaseX(1, 2)); },
         1.0},
        {"no orthopyroxene TiO2", 170, -1, " 0 ", [](const SavedInputs& s) { return double(s.PyxTiO2(1)); }, 0.0},
        {"a pigeonite TiO2 of -1", 171, -1, "-1 ", [](const SavedInputs& s) { return double(s.PyxTiO2(2)); }, -1.0},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.what);
        SavedInputs s;
        std::string failure;
        // Stops at the first refused edge and shows the reader's reason, since the value in s
        // would mean nothing after a failure.
        ASSERT_TRUE(ParseSavedInputFile(WithField(good, e.line, e.field, e.value), s, failure)) << failure;
        EXPECT_EQ(e.read(s), e.expected);
    }
}

// Every saved-input file the project ships (the examples and the test
// fixtures) reads, and what it reads writes, reads and writes again to the
// same bytes.
TEST_F(SavedInputFileTest, EveryShippedFileReadsAndRoundTrips) {
    namespace fs = std::filesystem;
    // Collects from the test data directory and from "examples", which lies beside its parent
    // directory. Names are compared with ".orv" exactly, in lower case.
    std::vector<fs::path> files;
    for (const fs::path& dir : {test::TestDataDir(), test::TestDataDir().parent_path().parent_path() / "examples"})
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".orv") files.push_back(entry.path());
    // Guards against a wrong or nearly empty directory, with which the loop below would pass
    // without testing much.
    ASSERT_GE(files.size(), 7u);
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        SavedInputs first;
        // Memory and the defaults fill the object before the parse, and the same is done for the
        // second one. A value that the file does not set is then equal in both.
        CaptureSavedInputs(first);
        SetResetDefaults(first);
        std::string failure;
        ASSERT_TRUE(ParseSavedInputFile(ReadBytes(f.string()), first, failure)) << failure;
        // The comparison starts from the writer's own text and not from the shipped bytes, whose
        // spacing may differ.
        const std::string written = FormatSavedInputFile(first);
        SavedInputs second;
        CaptureSavedInputs(second);
        // Starting afresh instead of from first means that a value lost in writing shows as a
        // difference.
        SetResetDefaults(second);
        ASSERT_TRUE(ParseSavedInputFile(written, second, failure)) << failure;
        EXPECT_EQ(FormatSavedInputFile(second), written);
    }
}

// The size limit of the reader holds every file the writer can make: every
// number at its longest text and the location lines at the longest path.
TEST_F(SavedInputFileTest, TheLongestPossibleFileIsWithinTheReadersLimit) {
    const double longest = -1.23456789012345e-300;  // sign, 15 digits, point, E-300
    // One sign, 15 digits, a point and the five characters of "E-300" make 22. The estimate below
    // rests on this length.
    ASSERT_EQ(NumberText(longest).size(), 22u);
    SavedInputs s;
    CaptureSavedInputs(s);
    // The reader would refuse many of these values, such as a negative start temperature, but this
    // text is only measured and not read back.
    for (double* x : {&s.TStart, &s.PStart, &s.TStop, &s.TInc, &s.PStop, &s.PInc, &s.dPdT, &s.SInc, &s.dPdH,
                      &s.HInc, &s.dPdS, &s.VInc, &s.dTdV, &s.LiqAssimT, &s.SolAssimT, &s.LiqAssimMass,
                      &s.SolAssimMass, &s.MassEruptedPerStep, &s.SolAssimH, &s.SolAssimS, &s.SolAssimV, &s.LiqAssimH,
                      &s.LiqAssimS, &s.LiqAssimV})
        *x = longest;
    s.LiquidWt.fill(longest);
    s.LiqAssimOxides.fill(longest);
    s.SolAssimOxides.fill(longest);
    s.BulkTrace.fill(longest);
    s.LiqAssimTrace.fill(longest);
    s.SolAssimTrace.fill(longest);
    s.PyxTiO2.fill(longest);
    for (int e = 1; e <= 40; ++e)
        for (int p = 1; p <= 38; ++p) s.PartitionCoef(e, p) = longest;
    for (int p = 1; p <= 38; ++p) {
        s.AssimPhaseMass(p) = longest;
        // NComponents is a shared table and not a member of s. It is raised to the maximum so that
        // the phase lines carry as many fractions as the tables have room for.
        NComponents(p) = MaxPhaseComponents;
        for (int j = 1; j <= MaxPhaseComponents; ++j) s.AssimPhaseX(p, j) = longest;
    }
    for (int src = 0; src <= 2; ++src)
        for (int y = 0; y <= 4; ++y) s.IsotopeRatio(src, y) = longest;
    s.OxygenBuffer = "Absent";
    // The longest text of a 16-bit integer: a sign and five digits.
    s.GraphIndex = -32768;
    s.AssimSteps = -32768;
    s.PyxModel = -32768;
    const std::string longestPath(4095, 'x');  // PATH_MAX less its terminating byte
    s.UserFileTitle = s.UserFilePath = s.UserDrive = s.UserDir = longestPath;
    const std::size_t size = FormatSavedInputFile(s).size();
    EXPECT_LT(size, MaxSavedInputBytes);
    // Puts the measured size in the test report, where a maintainer who adds lines to the file can
    // see how much room is left.
    RecordProperty("LongestFileBytes", static_cast<int>(size));
}

TEST_F(SavedInputFileTest, NegativePartitionCoefficientReadsAsZeroOthersAsWritten) {
    std::string good = RichFile();
    auto lines = Lines(good);
    // Line 86 (olivine) starts with Cl; line 165 holds the liquid
    // assimilant's enthalpy, which no box takes.
    lines[85] = "Olivine        ,-.5" + lines[85].substr(lines[85].find(",\t"));
    // A negative enthalpy is a proper value, so it has to come back unchanged, unlike the
    // coefficient above.
    lines[164] = "H-Liquid Assimilant,   -3.25";
    std::string file;
    for (const auto& l : lines) file += l + "\r\n";
    WriteBytes(inProg("Reset.orv"), file);
    Reset_Click();
    // A negative coefficient is turned into zero without a word, while other negative entries,
    // such as a mass or a concentration, make the reader refuse the whole file.
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_EQ(PartitionCoef(1, 1), 0.0);
    // The neighbouring element keeps its rich value 0.026002, which shows that replacing the first
    // field did not shift the others.
    EXPECT_DOUBLE_EQ(PartitionCoef(2, 1), (2 % 17) * 0.013 + 2e-6);
    EXPECT_EQ(LiqAssimH, -3.25);
}

TEST_F(SavedInputFileTest, AbsentRememberedFileFallsBackToTheWorkingCopy) {
    std::string good = RichFile();
    struct Case {
        const char* what;
        int line;
        std::string text;
    } cases[] = {
        {"empty remembered directory (an empty last line)", 185, ""},
        {"remembered file moved away", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto lines = Lines(good);
        if (c.line > 0) lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        std::string file;
        for (const auto& l : lines) file += l + "\r\n";
        WriteBytes(inProg("Reset.orv"), file);
        if (c.line == 0) std::filesystem::remove(richPath());
        // The previous pass turned the title and the path into those of the working copy. The
        // warning quotes the remembered path, so it is set again.
        UserFilePath = richPath();
        UserFileTitle = "rich.orv";
        hostScript.messages.clear();
        double Tk = 0, Pb = 0;
        ResetData(Tk, Pb);
        ASSERT_EQ(hostScript.messages.size(), 1u);
        EXPECT_EQ(hostScript.messages[0].text, "the file: " + richPath() +
                                                   " is absent or has been moved from originally stored location."
                                                   "\r\n   Re-save file to reset file location");
        EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
        // From here on a save goes to the working copy, and the title, directory, path and window
        // caption must all agree on it.
        EXPECT_EQ(UserFileTitle, "Reset.orv");
        EXPECT_EQ(UserDir, prog());
        EXPECT_EQ(UserFilePath, inProg("Reset.orv"));
        EXPECT_EQ(caption, "Orva - Reset.orv");
        // The rest of the file is read and applied.
        EXPECT_EQ(TStart, 1423.15);
    }
}

TEST_F(SavedInputFileTest, StartUpWithAnUnreadableWorkingCopyKeepsItAndUsesDefaults) {
    // Two lines in place of 185, so the reader runs out of text.
    WriteBytes(inProg("Reset.orv"), "Data from last start\r\n 1273.15, 500\r\n");
    TStart = 0.0;
    double Tk = 0, Pb = 0;
    ResetData(Tk, Pb);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text.substr(0, 22), "Input past end of file");
    // Nothing had been loaded before, so the defaults are used. After an earlier complete read a
    // failure keeps the values in memory instead, as OddFilesEndAsTheFileRulesSay checks.
    EXPECT_EQ(TStart, 1273.15);
    EXPECT_EQ(Tk, 1273.15);
    EXPECT_EQ(Pb, 500.0);
    EXPECT_FALSE(InputsLoaded);
    // The unreadable file stays on disk, so the user can still recover values from it.
    EXPECT_TRUE(Exists(inProg("Reset.orv")));
}

// A program stopped after writing the scratch copy and before renaming it
// over the working copy leaves "Reset.tmp" behind: the next start removes it
// and reads the working copy as the last complete save left it, unless
// another program holding the directory may be writing it at that moment.
TEST_F(SavedInputFileTest, AScratchCopyLeftBehindGoesAtTheNextStart) {
    const std::string good = DefaultFile();
    // Makes a second complete file that differs in T start. The value in memory then tells which
    // of the two files was read: 1273.15 from the working copy or 1500 from the scratch copy.
    TStart = 1500.0;
    SaveData();
    const std::string interrupted = ReadBytes(inProg("Reset.orv"));
    WriteBytes(inProg("Reset.orv"), good);
    // The pass with the other holder comes first and leaves the scratch copy in place; the second
    // must remove it. The lock object lives for one pass, so the second has one that acquired
    // nothing.
    for (bool otherHolder : {true, false}) {
        SCOPED_TRACE(otherHolder ? "another program holds the directory" : "start-up");
        WriteBytes(inProg("Reset.tmp"), interrupted);
        ProgramDirectoryLock other;
        if (otherHolder) {
            ASSERT_TRUE(other.Acquire(prog()));
        }
        hostScript.messages.clear();
        double Tk = 0, Pb = 0;
        ResetData(Tk, Pb);
        EXPECT_TRUE(hostScript.messages.empty());
        // Present exactly when another holder may still be writing it.
        EXPECT_EQ(Exists(inProg("Reset.tmp")), otherHolder);
        EXPECT_EQ(ReadBytes(inProg("Reset.orv")), good);
        EXPECT_EQ(TStart, 1273.15);
    }
}

TEST_F(SavedInputFileTest, StoredZeroAssimilationStepsAreWrittenAsOne) {
    DefaultFile();
    AssimSteps = 0;
    SaveData();
    EXPECT_EQ(AssimSteps, 1);
    EXPECT_EQ(Lines(ReadBytes(inProg("Reset.orv")))[71], "AssimSteps     ," + Spaces(12) + " 1");
}

TEST_F(SavedInputFileTest, FailedWritesLeaveThePreviousWorkingCopyWhole) {
    std::string good = DefaultFile();
    // Makes memory differ from the good file, so a save that went through in part or in full would
    // change the bytes compared at the end.
    TStart = 1500.0;
    struct Case {
        const char* what;
        std::string blocker;  // a directory where the writer needs a file; empty: a disk with 4 kB of room
        std::string message;
        MsgIcon icon;
        bool abort;
        int beeps;
    } cases[] = {
        {"scratch file cannot be created", "Reset.tmp", "I/O error: Reset.orv Is a directory", MsgIcon::None, true, 0},
        {"working copy cannot be replaced", "Reset.orv",
         "Unable to open or write to file RESET.ORV\r\n         Data has not been saved", MsgIcon::Warning, false, 1},
        {"the disk fills while the scratch copy is written", "",
         "Unable to open or write to file RESET.ORV\r\n         Data has not been saved", MsgIcon::Warning, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        namespace fs = std::filesystem;
        // Clears what the previous case left, including directories that stand where files belong.
        fs::remove_all(inProg("Reset.orv"));
        fs::remove_all(inProg("Reset.tmp"));
        if (c.blocker == "Reset.orv") {
            // A directory that is not empty can be neither replaced by renaming a file over it nor
            // removed like an empty one, so the last step of the save fails.
            fs::create_directories(inProg("Reset.orv") + "/keep");
        } else {
            WriteBytes(inProg("Reset.orv"), good);
            if (!c.blocker.empty()) fs::create_directories(inProg(c.blocker));
        }
        // Reports 4096 bytes of room, less than the file needs: its 38 partition lines take at
        // least 16 + 2 + 39 * 4 = 174 characters each, 6,612 together.
        if (c.blocker.empty()) DiskRoomForTests = [](const std::string&) { return std::size_t{4096}; };
        hostScript.messages.clear();
        hostScript.beeps = 0;
        AbortFlag = false;
        int flag = 0;
        SaveData(flag);
        // Cleared before the first ASSERT, which could leave the test and pass the small disk on
        // to later ones.
        DiskRoomForTests = nullptr;
        // flag went in as 0, so the -1 comes from this save and tells the caller that nothing was
        // stored.
        EXPECT_EQ(flag, -1);
        ASSERT_EQ(hostScript.messages.size(), 1u);
        EXPECT_EQ(hostScript.messages[0].text, c.message);
        EXPECT_EQ(hostScript.messages[0].icon, c.icon);
        // Set in the first case alone, where the scratch file cannot even be created. The other
        // two failures warn and beep but do not ask for the run to be stopped.
        EXPECT_EQ(AbortFlag, c.abort);
        EXPECT_EQ(hostScript.beeps, c.beeps);
        // Where a directory stood in place of the working copy there are no earlier bytes to
        // compare.
        if (c.blocker != "Reset.orv") {
            EXPECT_EQ(ReadBytes(inProg("Reset.orv")), good);
        }
        // A failed save removes its scratch copy. The first case is left out because there the
        // test's own directory has that name.
        if (c.blocker != "Reset.tmp") {
            EXPECT_FALSE(Exists(inProg("Reset.tmp")));
        }
    }
}

}  // namespace
}  // namespace orva
