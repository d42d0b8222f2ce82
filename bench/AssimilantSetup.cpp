// orva-assimilant: the assimilants of a saved-input file as the
// Assimilation-Eruption-Recharge window leaves them, for generated runs.
//
//   orva-assimilant SAVED-INPUT-FILE
//
// A user sets up assimilation in that window: the solid assimilant as phases
// with their masses and end-member fractions, the liquid assimilant as
// oxides, each with its temperature. The window's refresh computes what the
// run then uses and Save writes: the solid assimilant's oxides and H, S, V
// per 100 g from its phases, the liquid assimilant's oxides scaled to 100 and
// its H, S, V, all at the main window's start pressure. A generated file
// names only what a user types; this tool does the window's part and writes
// the file back as Save writes it. A measuring tool, not part of the program.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/files/SavedInputFile.h"
#include "app/inputs/Startup.h"
#include "common/AssimilantTables.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Host.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"
#include "database/PhaseOptions.h"
#include "models/CompositionConversions.h"
#include "tools/AssimilantPhases.h"
#include "tools/AssimilantProperties.h"

namespace {

// The lowest temperatures the window's boxes take (°C): below them the
// window computes nothing.
constexpr double LiquidBoxMinC = 500.0, SolidBoxMinC = 25.0;

class LoggingHost final : public orva::Host {
public:
    orva::MsgResult MessageBox(const std::string& text, orva::MsgButtons, orva::MsgIcon) override {
        std::fprintf(stderr, "orva-assimilant: message: %s\n", text.c_str());
        failed = true;
        return orva::MsgResult::OK;
    }
    void Beep() override {}
    void SetStatus(const std::string&) override {}
    void DoEvents() override {}
    void ShowProgress(const orva::ProgressView&) override {}
    bool ShowsProgress() const override { return false; }

    bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orva-assimilant SAVED-INPUT-FILE\n");
        return 2;
    }
    LoggingHost host;
    orva::SetHost(&host);
    orva::ResetSharedState();
    orva::LoadDatabaseTables();
    orva::ApplyStartupCorrections();

    std::string text, failure;
    bool tooLarge = false;
    orva::SavedInputs inputs;
    orva::CaptureSavedInputs(inputs);
    orva::SetResetDefaults(inputs);
    if (!orva::ReadSavedInputText(argv[1], text, failure, tooLarge) ||
        !orva::ParseSavedInputFile(text, inputs, failure)) {
        std::fprintf(stderr, "orva-assimilant: %s: %s\n", argv[1], failure.c_str());
        return 2;
    }
    orva::ApplySavedInputs(inputs);
    orva::UpdatePhaseConstants();

    using namespace orva;
    double liquidSum = 0.0;
    for (int i = 1; i <= NOxides; ++i) liquidSum += LiqAssimOxides(i);
    AbortFlag = false;
    if (SolidMassSum() > 0.0 && SolAssimT >= SolidBoxMinC + ZeroCelsius) SolidProperties(PStart);
    if (liquidSum > 0.0 && LiqAssimT >= LiquidBoxMinC + ZeroCelsius) {
        NormalizeOxides(LiqAssimOxides);
        LiquidProperties(PStart);
    }
    if (host.failed || AbortFlag) return 1;

    orva::CaptureSavedInputs(inputs);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << orva::FormatSavedInputFile(inputs);
    out.close();
    orva::SetHost(nullptr);
    return out ? 0 : 1;
}
