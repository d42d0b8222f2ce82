#include "app/files/SavedInputFile.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <string_view>
#include <vector>

#include "app/files/Directories.h"
#include "app/files/ProgramDirectoryLock.h"
#include "app/inputs/RunInputs.h"
#include "app/inputs/Startup.h"
#include "app/inputs/WindowHooks.h"
#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "database/PhaseOptions.h"
#include "tools/AssimilantEntries.h"
#include "trace/TraceInputs.h"

namespace orva {

namespace {

// ---------------------------------------------------------------- writing

// One line at a time; zone() pads with blanks to the next print zone (zones
// begin at columns 1, 15, 29, ...; from a zone's first column the next zone
// is taken).
class LineWriter {
public:
    LineWriter& operator<<(std::string_view s) {
        line_ += s;
        return *this;
    }
    LineWriter& zone() {
        std::size_t col = line_.size() + 1;
        std::size_t next = ((col - 1) / 14 + 1) * 14 + 1;
        line_.append(next - col, ' ');
        return *this;
    }
    void end() {
        out_ += line_;
        out_ += CRLF;
        line_.clear();
    }
    const std::string& text() const { return out_; }

private:
    std::string out_, line_;
};

std::string text(double x) { return NumberText(x); }
std::string direct(double x) { return NumberText(x) + " "; }
const char* boolText(bool b) { return b ? "True" : "False"; }

// A line of values with a separator between them.
template <class Get>
void valueList(LineWriter& w, int from, int to, std::string_view sep, Get get) {
    for (int i = from; i <= to; ++i) {
        if (i > from) w << sep;
        w << get(i);
    }
}

// ---------------------------------------------------------------- reading

// The file as a sequence of fields: a field ends at a comma or at the end of
// its line, blanks and tabs around it are dropped, and blanks and tabs
// inside it do not split it. Whole lines can be taken as they stand.
class FieldReader {
public:
    explicit FieldReader(const std::string& text) {
        std::size_t p = 0;
        while (p < text.size()) {
            std::size_t e = text.find('\n', p);
            std::size_t next = e == std::string::npos ? text.size() : e + 1;
            if (e == std::string::npos) e = text.size();
            std::size_t len = e - p;
            if (len > 0 && text[p + len - 1] == '\r') --len;
            lines_.emplace_back(text.substr(p, len));
            p = next;
        }
    }

    std::string field() {
        if (line_ >= lines_.size()) RaiseFault(FaultKind::InputPastEnd);
        lastLine_ = line_ + 1;
        const std::string& l = lines_[line_];
        std::size_t comma = l.find(',', pos_);
        std::size_t end = comma == std::string::npos ? l.size() : comma;
        std::string f = trim(l.substr(pos_, end - pos_));
        lastField_ = f;
        if (comma == std::string::npos) {
            ++line_;
            pos_ = 0;
        } else {
            pos_ = comma + 1;
        }
        return f;
    }

    // The rest of the current line, commas included.
    std::string wholeLine() {
        if (line_ >= lines_.size()) RaiseFault(FaultKind::InputPastEnd);
        lastLine_ = line_ + 1;
        std::string s = lines_[line_].substr(pos_);
        lastField_ = s;
        ++line_;
        pos_ = 0;
        return s;
    }

    double number() {
        std::string f = field();
        double v = 0.0;
        switch (ParseNumber(f, v)) {
            case NumberParse::Ok: return v;
            case NumberParse::OutOfRange: RaiseFault(FaultKind::Overflow);
            case NumberParse::NotNumber: break;
        }
        RaiseFault(FaultKind::TypeMismatch);
    }

    int integer() { return CInt16(number()); }

    // "True" or "False", or a number: non-zero is True.
    bool boolean() {
        std::string f = field();
        if (equalsNoCase(f, "True")) return true;
        if (equalsNoCase(f, "False")) return false;
        double v = 0.0;
        if (ParseNumber(f, v) == NumberParse::Ok) return v != 0.0;
        RaiseFault(FaultKind::TypeMismatch);
    }

    void skip() { field(); }

    // The line (1-based) and the text of the field read last.
    std::size_t lastLine() const { return lastLine_; }
    const std::string& lastField() const { return lastField_; }

    static bool equalsNoCase(const std::string& a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }

private:
    static std::string trim(const std::string& s) {
        std::size_t b = s.find_first_not_of(" \t");
        if (b == std::string::npos) return {};
        std::size_t e = s.find_last_not_of(" \t");
        return s.substr(b, e - b + 1);
    }
    std::vector<std::string> lines_;
    std::size_t line_ = 0, pos_ = 0, lastLine_ = 0;
    std::string lastField_;
};

// A field whose value the program cannot run with ends the read; the
// description names the line, so that a hand-edited file can be mended.
[[noreturn]] void refuseLine(const FieldReader& r, const char* description) {
    throw Fault(FaultKind::Other, std::string(description) + " in line " + std::to_string(r.lastLine()));
}

// The field just read holds a value the program cannot run with, or one
// that the box it is entered in would refuse: the read ends with the value
// and its line, as the file has them. The checks are the boxes' own
// (app/inputs/RunInputs.h, trace/TraceInputs.h, tools/AssimilantEntries.h),
// so a file can hold nothing that could not have been entered.
void require(const FieldReader& r, bool accepted) {
    if (accepted) return;
    throw Fault(FaultKind::Other,
                "Invalid property value " + r.lastField() + " in line " + std::to_string(r.lastLine()));
}

// The pyroxene models on offer (1 simple, 2 quadrilateral, 3 eight
// components).
constexpr int FirstPyxModel = 1, LastPyxModel = 3;

// The liquid assimilant's temperature: what its boxes take, or what the
// window copies into it from the main window's T start ("use the main
// window's liquid").
bool liquidAssimilantTAccepted(double Tk) { return LiquidAssimilantTBoxAccepts(Tk) || TemperatureBoxAccepts(Tk); }
// The solid assimilant's temperature: what its boxes take, or 0 K, which it
// holds until one is entered.
bool solidAssimilantTAccepted(double Tk) { return Tk == 0.0 || SolidAssimilantTBoxAccepts(Tk); }

void readInto(FieldReader& r, SavedInputs& s) {
    r.skip();  // 1: header
    s.TStart = r.number();  // 2
    require(r, TemperatureBoxAccepts(s.TStart));
    s.PStart = r.number();
    require(r, PressureBoxAccepts(s.PStart));
    s.TStop = r.number();
    require(r, TemperatureBoxAccepts(s.TStop));
    s.TInc = r.number();
    s.PStop = r.number();  // 3
    require(r, PressureBoxAccepts(s.PStop));
    s.PInc = r.number();
    s.dPdT = r.number();
    r.skip();  // 4: column heads
    for (int k = 1; k <= NOxides; ++k) {  // 5-19
        // Each line carries its oxide's name: two lines swapped must not be
        // read as each other's oxide.
        std::string name = OxideName(k).str();
        name.erase(name.find_last_not_of(' ') + 1);
        if (!FieldReader::equalsNoCase(r.field(), name)) {
            throw Fault(FaultKind::Other, "Oxide " + name + " expected in line " + std::to_string(r.lastLine()));
        }
        s.LiquidWt(k) = r.number();
        require(r, OxideBoxAccepts(s.LiquidWt(k)));
        s.LiqAssimOxides(k) = r.number();
        require(r, AssimilantOxideBoxAccepts(s.LiqAssimOxides(k)));
        // The solid assimilant's oxides follow from its phases: no box.
        s.SolAssimOxides(k) = r.number();
    }
    r.skip();  // 20
    for (int p = 1; p <= NPhaseTypes; ++p) {  // 21-58
        r.skip();
        s.PhaseExcluded(p) = r.boolean();
    }
    r.skip();  // 59
    r.skip();
    s.FractionateFlag = r.boolean();  // 60
    r.skip();
    s.IsobaricFlag = r.boolean();  // 61
    r.skip();
    s.IsentropicFlag = r.boolean();  // 62
    s.SInc = r.number();
    s.dPdH = r.number();
    r.skip();
    s.IsenthalpicFlag = r.boolean();  // 63
    s.HInc = r.number();
    s.dPdS = r.number();
    r.skip();
    s.IsochoricFlag = r.boolean();  // 64: cm3 and K per cm3 in the file
    s.VInc = r.number() / Cm3PerJoulePerBar;
    s.dTdV = mul(r.number(), Cm3PerJoulePerBar);
    // Exactly one path is chosen.
    if (int(s.IsobaricFlag) + int(s.IsentropicFlag) + int(s.IsenthalpicFlag) + int(s.IsochoricFlag) != 1) {
        throw Fault(FaultKind::Other, "Invalid property value in lines 61 to 64");
    }
    r.skip();
    s.AssimilateFlag = r.boolean();  // 65
    r.skip();
    s.MeltFlag = r.boolean();  // 66
    r.skip();
    s.OxygenBuffer = r.field();  // 67
    require(r, IsOxygenBufferName(s.OxygenBuffer));
    r.skip();
    r.skip();  // 68: a retired parameter
    r.skip();
    s.GraphIndex = r.integer();  // 69
    r.skip();
    s.LiqAssimT = r.number();  // 70
    require(r, liquidAssimilantTAccepted(s.LiqAssimT));
    r.skip();
    s.SolAssimT = r.number();  // 71
    require(r, solidAssimilantTAccepted(s.SolAssimT));
    r.skip();
    const double steps = r.number();  // 72; a stored 0 is written as 1
    require(r, AssimilationStepsBoxAccepts(steps));
    s.AssimSteps = CInt16(steps);
    r.skip();
    s.LiqAssimMass = r.number();  // 73
    require(r, AssimilantMassBoxAccepts(s.LiqAssimMass));
    r.skip();
    s.SolAssimMass = r.number();  // 74
    require(r, AssimilantMassBoxAccepts(s.SolAssimMass));
    r.skip();
    s.MassEruptedPerStep = r.number();  // 75
    require(r, AssimilantMassBoxAccepts(s.MassEruptedPerStep));
    r.skip();
    s.StopOnProblem = r.boolean();  // 76
    r.skip();  // 77
    r.skip();  // 78: symbols
    auto traceLine = [&r](Array1<Real, 1, NTraceElements>& values) {
        for (int e = 1; e <= NTraceElements; ++e) {
            values(e) = r.number();
            require(r, TraceBoxAccepts(values(e)));
        }
    };
    traceLine(s.BulkTrace);  // 79
    r.skip();
    traceLine(s.LiqAssimTrace);  // 81
    r.skip();
    traceLine(s.SolAssimTrace);  // 83
    r.skip();  // 84
    r.skip();  // 85
    for (int p = 1; p <= NPhaseTypes; ++p) {  // 86-123
        r.skip();
        for (int e = 1; e <= NTraceElements; ++e) {
            // A negative coefficient reads as 0, as the file has always had
            // it; one beyond the box's range is refused.
            double d = r.number();
            if (d < 0.0) d = 0.0;
            require(r, TraceBoxAccepts(d));
            s.PartitionCoef(e, p) = d;
        }
    }
    r.skip();  // 124
    for (int p = 1; p < Liquid2Phase; ++p) {  // 125-161
        r.skip();
        s.AssimPhase(p) = r.boolean();
        s.AssimPhaseMass(p) = r.number();
        require(r, AssimilantMassBoxAccepts(s.AssimPhaseMass(p)));
        int n = r.integer();
        if (n < 0 || n > MaxPhaseComponents) refuseLine(r, "Subscript out of range");
        for (int j = 1; j <= n; ++j) {
            s.AssimPhaseX(p, j) = r.number();
            require(r, EndmemberFractionBoxAccepts(s.AssimPhaseX(p, j)));
        }
    }
    r.skip();
    s.SolAssimH = r.number();  // 162
    r.skip();
    s.SolAssimS = r.number();
    r.skip();
    s.SolAssimV = r.number();
    r.skip();
    s.LiqAssimH = r.number();  // 165
    r.skip();
    s.LiqAssimS = r.number();
    r.skip();
    s.LiqAssimV = r.number();
    r.skip();  // 168
    for (int i = 0; i <= NBigDOptions; ++i) s.BigDOption(i) = r.boolean();  // 169
    for (int i = 1; i <= 3; ++i) {  // 170-172
        s.PyxTiO2(i) = r.number();
        // The second pyroxene (pigeonite) has no box: the model has none.
        if (i != 2) require(r, TiO2BoxAccepts(s.PyxTiO2(i)));
    }
    r.skip();  // 173
    for (int src = 0; src <= 2; ++src) {  // 174-176
        for (int y = 0; y <= 4; ++y) {
            s.IsotopeRatio(src, y) = r.number();
            require(r, IsotopeBoxAccepts(s.IsotopeRatio(src, y)));
        }
    }
    r.skip();  // 177
    for (int p = 1; p <= NPhaseTypes; ++p) s.IdealModel(p) = r.boolean();  // 178
    r.skip();
    s.PyxModel = r.integer();  // 179
    require(r, s.PyxModel >= FirstPyxModel && s.PyxModel <= LastPyxModel);
    r.skip();  // 180
    s.CsvUseComma = r.boolean();  // 181: exactly one separator is checked
    s.CsvUseSemicolon = r.boolean();
    require(r, s.CsvUseComma != s.CsvUseSemicolon);
    // 182-185: whole lines, so that a comma in a path does not split it. The
    // remembered title and path stay as they are in memory.
    r.wholeLine();
    r.wholeLine();
    s.UserDrive = r.wholeLine();
    s.UserDir = r.wholeLine();
}

}  // namespace

void ReadFailureWarning(const std::string& description) {
    Beep();
    MsgBox(ReadErrorMessage(description), MsgButtons::OK, MsgIcon::Warning);
}

void CaptureSavedInputs(SavedInputs& s) {
    s.TStart = TStart;
    s.PStart = PStart;
    s.TStop = TStop;
    s.TInc = TInc;
    s.PStop = PStop;
    s.PInc = PInc;
    s.dPdT = dPdT;
    s.LiquidWt = LiquidWt;
    s.LiqAssimOxides = LiqAssimOxides;
    s.SolAssimOxides = SolAssimOxides;
    s.PhaseExcluded = PhaseExcluded;
    s.FractionateFlag = FractionateFlag;
    s.IsobaricFlag = IsobaricFlag;
    s.IsentropicFlag = IsentropicFlag;
    s.IsenthalpicFlag = IsenthalpicFlag;
    s.IsochoricFlag = IsochoricFlag;
    s.AssimilateFlag = AssimilateFlag;
    s.MeltFlag = MeltFlag;
    s.SInc = SInc;
    s.dPdH = dPdH;
    s.HInc = HInc;
    s.dPdS = dPdS;
    s.VInc = VInc;
    s.dTdV = dTdV;
    s.OxygenBuffer = OxygenBuffer;
    s.GraphIndex = GraphIndex;
    s.LiqAssimT = LiqAssimT;
    s.SolAssimT = SolAssimT;
    s.AssimSteps = AssimSteps;
    s.LiqAssimMass = LiqAssimMass;
    s.SolAssimMass = SolAssimMass;
    s.MassEruptedPerStep = MassEruptedPerStep;
    s.StopOnProblem = StopOnProblem;
    s.BulkTrace = BulkTrace;
    s.LiqAssimTrace = LiqAssimTrace;
    s.SolAssimTrace = SolAssimTrace;
    s.LiquidTrace = LiquidTrace;
    s.PartitionCoef = PartitionCoef;
    s.AssimPhase = AssimPhase;
    s.AssimPhaseMass = AssimPhaseMass;
    s.AssimPhaseX = AssimPhaseX;
    s.SolAssimH = SolAssimH;
    s.SolAssimS = SolAssimS;
    s.SolAssimV = SolAssimV;
    s.LiqAssimH = LiqAssimH;
    s.LiqAssimS = LiqAssimS;
    s.LiqAssimV = LiqAssimV;
    s.BigDOption = BigDOption;
    s.PyxTiO2 = PyxTiO2;
    s.IsotopeRatio = IsotopeRatio;
    s.IdealModel = IdealModel;
    s.PyxModel = PyxModel;
    s.CsvUseComma = CsvUseComma;
    s.CsvUseSemicolon = CsvUseSemicolon;
    s.UserFileTitle = UserFileTitle;
    s.UserFilePath = UserFilePath;
    s.UserDrive = UserDrive;
    s.UserDir = UserDir;
}

void ApplySavedInputs(const SavedInputs& s) {
    TStart = s.TStart;
    PStart = s.PStart;
    TStop = s.TStop;
    TInc = s.TInc;
    PStop = s.PStop;
    PInc = s.PInc;
    dPdT = s.dPdT;
    LiquidWt = s.LiquidWt;
    LiqAssimOxides = s.LiqAssimOxides;
    SolAssimOxides = s.SolAssimOxides;
    PhaseExcluded = s.PhaseExcluded;
    FractionateFlag = s.FractionateFlag;
    IsobaricFlag = s.IsobaricFlag;
    IsentropicFlag = s.IsentropicFlag;
    IsenthalpicFlag = s.IsenthalpicFlag;
    IsochoricFlag = s.IsochoricFlag;
    AssimilateFlag = s.AssimilateFlag;
    MeltFlag = s.MeltFlag;
    SInc = s.SInc;
    dPdH = s.dPdH;
    HInc = s.HInc;
    dPdS = s.dPdS;
    VInc = s.VInc;
    dTdV = s.dTdV;
    OxygenBuffer = s.OxygenBuffer;
    GraphIndex = s.GraphIndex;
    LiqAssimT = s.LiqAssimT;
    SolAssimT = s.SolAssimT;
    AssimSteps = s.AssimSteps;
    LiqAssimMass = s.LiqAssimMass;
    SolAssimMass = s.SolAssimMass;
    MassEruptedPerStep = s.MassEruptedPerStep;
    StopOnProblem = s.StopOnProblem;
    BulkTrace = s.BulkTrace;
    LiqAssimTrace = s.LiqAssimTrace;
    SolAssimTrace = s.SolAssimTrace;
    LiquidTrace = s.LiquidTrace;
    PartitionCoef = s.PartitionCoef;
    AssimPhase = s.AssimPhase;
    AssimPhaseMass = s.AssimPhaseMass;
    AssimPhaseX = s.AssimPhaseX;
    SolAssimH = s.SolAssimH;
    SolAssimS = s.SolAssimS;
    SolAssimV = s.SolAssimV;
    LiqAssimH = s.LiqAssimH;
    LiqAssimS = s.LiqAssimS;
    LiqAssimV = s.LiqAssimV;
    BigDOption = s.BigDOption;
    PyxTiO2 = s.PyxTiO2;
    IsotopeRatio = s.IsotopeRatio;
    IdealModel = s.IdealModel;
    PyxModel = s.PyxModel;
    CsvUseComma = s.CsvUseComma;
    CsvUseSemicolon = s.CsvUseSemicolon;
    UserFileTitle = s.UserFileTitle;
    UserFilePath = s.UserFilePath;
    UserDrive = s.UserDrive;
    UserDir = s.UserDir;
}

void SetResetDefaults(SavedInputs& s) {
    s.IsobaricFlag = true;
    s.IsenthalpicFlag = s.IsentropicFlag = s.IsochoricFlag = false;
    s.FractionateFlag = false;
    s.AssimilateFlag = false;
    s.AssimSteps = 1;
    s.LiqAssimT = 1073.15;
    s.OxygenBuffer = "Absent";
    s.TStart = 1273.15;
    s.TStop = 1073.15;
    s.TInc = -20.0;
    s.PStart = 500.0;
    s.PStop = 500.0;
    s.HInc = -4000.0;
    s.SInc = -1.0;
    s.VInc = -0.1;
    s.PyxTiO2.fill(1.0);
    s.LiquidTrace.fill(1.0);
    s.BulkTrace.fill(1.0);
    s.LiqAssimTrace.fill(1.0);
    s.PyxModel = 1;
}

std::string FormatSavedInputFile(const SavedInputs& s) {
    LineWriter w;
    w << "Data from last start of execution or save option (NiO and CoO not currently used):";
    w.end();
    w << text(s.TStart) << ",";
    w.zone() << text(s.PStart) << ",";
    w.zone() << text(s.TStop) << ",";
    w.zone() << text(s.TInc);
    w.end();
    w << text(s.PStop) << ",";
    w.zone() << text(s.PInc) << ",";
    w.zone() << text(s.dPdT);
    w.end();
    w << "Oxide         Liquid         Liquid Assimilant        Solid Assimilant";
    w.end();
    for (int k = 1; k <= NOxides; ++k) {
        w << OxideName(k).str() << ",";
        w.zone() << text(s.LiquidWt(k)) << ",";
        w.zone() << text(s.LiqAssimOxides(k)) << ",";
        w.zone() << text(s.SolAssimOxides(k));
        w.end();
    }
    w << "Phase                       Exclude";
    w.end();
    for (int p = 1; p <= NPhaseTypes; ++p) {
        w << PhaseName(p).str() << ",";
        w.zone() << boolText(s.PhaseExcluded(p));
        w.end();
    }
    w << "Miscellaneouos flags:";
    w.end();
    w << "Fractinate    ,";
    w.zone() << boolText(s.FractionateFlag);
    w.end();
    w << "Isobaric       ,";
    w.zone() << boolText(s.IsobaricFlag);
    w.end();
    w << "Isentropic     ,";
    w.zone() << boolText(s.IsentropicFlag) << ",";
    w.zone() << text(s.SInc) << ",";
    w.zone() << text(s.dPdH);
    w.end();
    w << "Isenthalpic    ,";
    w.zone() << boolText(s.IsenthalpicFlag) << ",";
    w.zone() << text(s.HInc) << ",";
    w.zone() << text(s.dPdS);
    w.end();
    w << "Isochoric      ,";
    w.zone() << boolText(s.IsochoricFlag) << ",";
    w.zone() << text(s.VInc * Cm3PerJoulePerBar) << ",";
    w.zone() << text(s.dTdV / Cm3PerJoulePerBar);
    w.end();
    w << "Assimilate     ,";
    w.zone() << boolText(s.AssimilateFlag);
    w.end();
    w << "Melt           ,";
    w.zone() << boolText(s.MeltFlag);
    w.end();
    w << "FO2:           ,";
    w.zone() << s.OxygenBuffer;
    w.end();
    w << "ApproachParam  ,";
    w.zone() << direct(5);
    w.end();
    w << "Graph index    ,";
    w.zone() << direct(s.GraphIndex);
    w.end();
    w << "T liquid assimilant   ,";
    w.zone() << text(s.LiqAssimT);
    w.end();
    w << "T solid assimilant   ,";
    w.zone() << text(s.SolAssimT);
    w.end();
    w << "AssimSteps     ,";
    w.zone() << text(s.AssimSteps);
    w.end();
    w << "Assim Liq Mass/step ,";
    w.zone() << text(s.LiqAssimMass);
    w.end();
    w << "Assim Sol Mass/step ,";
    w.zone() << text(s.SolAssimMass);
    w.end();
    w << "Mass Erupted/step ,";
    w.zone() << text(s.MassEruptedPerStep);
    w.end();
    w << "Stop if problem,";
    w.zone() << boolText(s.StopOnProblem);
    w.end();

    auto traceLine = [&w](const Array1<Real, 1, NTraceElements>& t) {
        valueList(w, 1, NTraceElements, ",\t", [&t](int e) { return text(t(e)); });
        w.end();
    };
    w << "Bulk trace element concentrations:";
    w.end();
    for (int e = 1; e <= NTraceElements; ++e) w << TraceSymbol(e).str() << "\t";
    w.end();
    traceLine(s.BulkTrace);
    w << "Liquid assimilant trace element concentrations:";
    w.end();
    traceLine(s.LiqAssimTrace);
    w << "Solid assimilant trace element concentrations:";
    w.end();
    traceLine(s.SolAssimTrace);
    w << "Distribution coefficients:";
    w.end();
    w << "Phase           ";
    for (int e = 1; e <= NTraceElements; ++e) w << TraceSymbol(e).str() << "\t";
    w.end();
    for (int p = 1; p <= NPhaseTypes; ++p) {
        w << PhaseName(p).str() << ",";
        valueList(w, 1, NTraceElements, ",\t", [&s, p](int e) { return text(s.PartitionCoef(e, p)); });
        w.end();
    }
    w << "Assimilant phases and compositions:";
    w.end();
    for (int p = 1; p < Liquid2Phase; ++p) {
        int n = NComponents(p);
        w << PhaseName(p).str() << ",   " << boolText(s.AssimPhase(p)) << ",   " << text(s.AssimPhaseMass(p))
          << ",   " << direct(n) << ",  ";
        valueList(w, 1, n, ",   ", [&s, p](int j) { return text(s.AssimPhaseX(p, j)); });
        w.end();
    }
    w << "H-Solid Assimilant,   " << text(s.SolAssimH);
    w.end();
    w << "S-Solid Assimilant,   " << text(s.SolAssimS);
    w.end();
    w << "V-Solid assimilant,   " << text(s.SolAssimV);
    w.end();
    w << "H-Liquid Assimilant,   " << text(s.LiqAssimH);
    w.end();
    w << "S-Liquid Assimilant,   " << text(s.LiqAssimS);
    w.end();
    w << "V-Liquid assimilant,   " << text(s.LiqAssimV);
    w.end();
    w << "BigD Flags:";
    w.end();
    valueList(w, 0, 14, ", ", [&s](int i) { return boolText(s.BigDOption(i)); });
    w.end();
    for (int i = 1; i <= 3; ++i) {
        w << direct(s.PyxTiO2(i));
        w.end();
    }
    w << "Isotope data:";
    w.end();
    for (int src = 0; src <= 2; ++src) {
        valueList(w, 0, 4, ", ", [&s, src](int y) { return direct(s.IsotopeRatio(src, y)); });
        w.end();
    }
    w << "Activity model flags:";
    w.end();
    valueList(w, 1, NPhaseTypes, ", ", [&s](int p) { return boolText(s.IdealModel(p)); });
    w.end();
    w << "Pyx model, " << direct(s.PyxModel);
    w.end();
    w << "Data delimitor";
    w.end();
    w << boolText(s.CsvUseComma) << ", " << boolText(s.CsvUseSemicolon);
    w.end();
    w << s.UserFileTitle;
    w.end();
    w << s.UserFilePath;
    w.end();
    w << s.UserDrive;
    w.end();
    w << s.UserDir;
    w.end();
    return w.text();
}

bool ParseSavedInputFile(const std::string& text, SavedInputs& s, std::string& failure) {
    FieldReader r(text);
    try {
        readInto(r, s);
    } catch (const Fault& f) {
        // The reader's error handler: every failure of a field (its kind, its
        // range, the end of the file) ends the read with its description.
        failure = f.text();
        return false;
    }
    return true;
}

bool ReadSavedInputText(const std::string& path, std::string& content, std::string& failure, bool& tooLarge) {
    if (ReadFileUpTo(path, MaxSavedInputBytes, content, tooLarge, failure)) return true;
    if (tooLarge) failure = "File too large to be a saved-input file (over 128 KB)";
    return false;
}

std::string ReadErrorMessage(const std::string& description) {
    return description + " error opening or reading RESET.ORV" + CRLF + "   Check all input values for correctness";
}

void SaveData(int& Flag) {
    Flag = 0;
    auto writeFailure = [&Flag]() {
        Beep();
        MsgBox(std::string("Unable to open or write to file RESET.ORV") + CRLF + "         Data has not been saved",
               MsgButtons::OK, MsgIcon::Warning);
        Flag = -1;
    };
    std::string failure;
    if (!MakeCurrent(WorkDir, failure)) {
        writeFailure();
        return;
    }
    if (AssimSteps == 0) AssimSteps = 1;
    SavedInputs s;
    CaptureSavedInputs(s);
    std::string content = FormatSavedInputFile(s);

    // The new copy is written beside the old one and replaces it only when
    // it is complete.
    std::string scratch = PathIn(WorkDir, ScratchFileName);
    bool openFailed = false;
    if (!WriteWholeFile(scratch, content, openFailed, failure)) {
        if (openFailed) {
            MsgBox("I/O error: Reset.orv " + failure, MsgButtons::OK, MsgIcon::None);
            AbortFlag = true;
            Flag = -1;
            return;
        }
        std::string ignored;
        RemoveFile(scratch, ignored);
        writeFailure();
        return;
    }
    if (!RenameFile(scratch, PathIn(WorkDir, WorkingFileName), failure)) {
        std::string ignored;
        RemoveFile(scratch, ignored);
        writeFailure();
    }
}

void SaveData() {
    int flag = 0;
    SaveData(flag);
}

void CompleteRead(SavedInputs& s, double& Tk, double& Pb) {
    Tk = s.TStart;
    Pb = s.PStart;
    // The remembered user file must still be where the file says; otherwise
    // the working copy stands in for it.
    std::string userPath = PathIn(WorkDir, s.UserFilePath);
    if (s.UserDir.empty() || !FileExists(userPath)) {
        MsgBox("the file: " + s.UserFilePath + " is absent or has been moved from originally stored location." +
                   CRLF + "   Re-save file to reset file location",
               MsgButtons::OK, MsgIcon::Warning);
        s.UserFileTitle = WorkingFileName;
        s.UserDir = WorkDir;
        s.UserDrive = DriveOf(WorkDir);
        s.UserFilePath = PathIn(WorkDir, WorkingFileName);
    }
    ApplySavedInputs(s);
    CallHook(WindowHooks.SelectFirstResultTab);
    // The program always starts on the isobaric path without assimilation,
    // whatever the file says; a later Reset or Open restores the saved path.
    if (!InputsLoaded) {
        AssimilateFlag = false;
        IsobaricFlag = true;
        IsentropicFlag = IsenthalpicFlag = IsochoricFlag = false;
    }
    InputsLoaded = true;
    UpdatePhaseConstants();
    UpdateDisplay();
    CallHook(WindowHooks.IsotopeUpdateDisplay);
}

void ClearStrayScratchFile() {
    // A program that holds the directory may be writing the scratch copy
    // right now; it renames or removes it itself.
    ProgramDirectoryLock directory;
    if (!directory.Acquire(WorkDir)) return;
    // Only a file: the scratch copy is never anything else.
    const std::string scratch = PathIn(WorkDir, ScratchFileName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(scratch, ec))) return;
    std::string ignored;
    RemoveFile(scratch, ignored);
}

void ResetData(double& Tk, double& Pb) {
    ClearStrayScratchFile();
    SavedInputs defaults;
    CaptureSavedInputs(defaults);
    SetResetDefaults(defaults);
    CallHook(WindowHooks.SetCaption, Caption());

    // The defaults alone: a missing working copy, or a failed read before any
    // inputs were ever loaded (a failed read later keeps what memory holds).
    auto applyDefaults = [&defaults, &Tk, &Pb]() {
        ApplySavedInputs(defaults);
        Tk = 1273.15;
        Pb = 500.0;
    };
    auto readFailed = [&](const std::string& description) {
        ReadFailureWarning(description);
        if (!InputsLoaded) applyDefaults();
        UpdateDisplay();
    };

    std::string failure;
    if (!MakeCurrent(WorkDir, failure)) {
        readFailed(failure);
        return;
    }
    std::string path = PathIn(WorkDir, WorkingFileName);
    if (!FileExists(path)) {
        Beep();
        MsgBox(std::string("RESET.ORV file not found") + CRLF + "   Check all input values for correctness",
               MsgButtons::OK, MsgIcon::Warning);
        applyDefaults();
        UpdateDisplay();
        return;
    }
    std::string content;
    SavedInputs s = defaults;
    bool tooLarge = false;
    if (!ReadSavedInputText(path, content, failure, tooLarge) || !ParseSavedInputFile(content, s, failure)) {
        readFailed(failure);
        return;
    }
    CompleteRead(s, Tk, Pb);
}

}  // namespace orva
