// orva-batch: a whole run without the window, for tests and measurements.
//
//   orva-batch SAVED-INPUT-FILE WORKING-DIRECTORY [DUMP-FILE]
//
// Loads the database as the program does at start-up, reads the saved-input
// file (its path, options and composition as saved), makes the working
// directory the program directory and presses Execute: the same checks, the
// same run driver, the same engine and results writer as in the window. The
// run writes "Output.txt", "Liquid.csv", "Solids.csv", "Bulk.csv" (and the
// working copy "Reset.orv") into the working directory.
//
// Every message and question is logged on standard error; questions are
// answered as a user who wants the run to go on would answer them (Yes, OK).
// Each step's time (from one step's output to the next) goes to standard
// error, as wall time and as the CPU time of the run's thread (on a busy
// machine the wall time swells with the load, the CPU time much less), and
// so does the time after the last step written (what a run that stops spent
// on the steps it did not write), each with the work it took: Newton
// iterations, activity-model calls, the minimiser's cycle starts and its
// Newton cycles that ran to their iteration limit (capped: of 200 drawn
// runs, one cycle in nine, and half of all iterations); the closing line on
// standard output gives
// the number of steps, the total time, the median wall and CPU times per
// step and the number of steps written with an equilibrium that did not
// converge.
//
// With DUMP-FILE the engine's state at every step is written there with 17
// significant digits: T, P, the unknowns, the system's G, H, S, V, Cp and
// mass, and every phase's affinity, mass and end-member amounts. Two builds
// that give the same dump give the same results to the last bit.
// Exit status: 0 for a run that finished, 1 for a run that was halted or
// aborted or did not start, 2 for a usage or input-file error, 3 for a run
// that finished but could not save its inputs to the working copy.
//
// With ORVA_FP_TRAPS=1 in the environment the hardware floating-point traps
// of the test binaries are on (overflow, division by zero, invalid
// operation): an operation that escaped the checked arithmetic stops the
// program at once instead of passing an infinity or NaN along. The
// end-to-end tests run it so.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fenv.h>
#include <filesystem>
#include <string>
#include <vector>

#include <time.h>

#include "app/ExecuteCommand.h"
#include "app/RunDriver.h"
#include "app/files/Directories.h"
#include "app/files/SavedInputFile.h"
#include "app/inputs/RunInputs.h"
#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/CallCounters.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Host.h"
#include "common/MinimiserOutcome.h"
#include "common/ResultRecords.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"
#include "database/PhaseOptions.h"
#include "output/ResultsWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of the calling thread, ms.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// One step of the dump: every number the results are made of.
void dumpStep(std::FILE* f, std::size_t step, double Tk, double Pb) {
    auto put = [f](double x) { std::fprintf(f, " %.17g", x); };
    std::fprintf(f, "step %zu T", step);
    put(Tk);
    std::fprintf(f, " P");
    put(Pb);
    int n = orva::NLiquidComponents;
    std::fprintf(f, "\nphases %d:", orva::NPhases);
    for (int i = 1; i <= orva::NPhases; ++i) {
        std::fprintf(f, " %d", orva::PhaseList(i));
        n += orva::NComponents(orva::PhaseList(i));
    }
    std::fprintf(f, "\nunknowns %d:", n);
    for (int i = 1; i <= n; ++i) put(orva::ComponentMoles(i));
    std::fprintf(f, "\nG H S V Cp mass:");
    for (double x : {double(orva::SystemG), double(orva::SystemEnthalpy), double(orva::SystemEntropy),
                     double(orva::SystemVolume), double(orva::SystemCp), double(orva::SystemMass)})
        put(x);
    std::fprintf(f, "\nliquid G H S V Cp mass:");
    for (double x : {double(orva::LiquidGibbs), double(orva::LiquidEnthalpy), double(orva::LiquidEntropy),
                     double(orva::LiquidVolume), double(orva::LiquidHeatCapacity), double(orva::LiquidMass)})
        put(x);
    std::fprintf(f, "\naffinities:");
    for (int p = 1; p <= orva::NPhaseTypes; ++p) put(orva::PhaseAffinity(p));
    std::fprintf(f, "\n");
    for (int p = 1; p <= orva::NPhaseTypes; ++p) {
        if (orva::PhaseMass(p) == 0.0 && orva::PhaseTotalMass(p) == 0.0) continue;
        std::fprintf(f, "phase %d mass", p);
        put(orva::PhaseMass(p));
        put(orva::PhaseTotalMass(p));
        std::fprintf(f, " moles");
        for (int j = 1; j <= orva::NComponents(p); ++j) put(orva::PhaseCompMoles(p, j));
        std::fprintf(f, "\n");
    }
}

class BatchHost final : public orva::Host {
public:
    orva::MsgResult MessageBox(const std::string& text, orva::MsgButtons buttons, orva::MsgIcon) override {
        orva::MsgResult answer = buttons == orva::MsgButtons::YesNo ? orva::MsgResult::Yes : orva::MsgResult::OK;
        const char* kind = buttons == orva::MsgButtons::OK ? "message" : "question";
        std::fprintf(stderr, "orva-batch: %s: %s%s\n", kind, oneLine(text).c_str(),
                     buttons == orva::MsgButtons::OK ? "" : " -> Yes");
        return answer;
    }
    void Beep() override {}
    void SetStatus(const std::string& text) override { status = text; }
    void DoEvents() override {}
    void ShowProgress(const orva::ProgressView&) override {}
    bool ShowsProgress() const override { return false; }

    std::string status;

private:
    static std::string oneLine(const std::string& text) {
        std::string s;
        for (char c : text) {
            if (c == '\r') continue;
            s += c == '\n' ? std::string(" / ") : std::string(1, c);
        }
        return s;
    }
};

int usage() {
    std::fprintf(stderr, "usage: orva-batch SAVED-INPUT-FILE WORKING-DIRECTORY [DUMP-FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return usage();
    if (const char* traps = std::getenv("ORVA_FP_TRAPS"); traps != nullptr && std::string(traps) == "1")
        feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string inputPath = fs::absolute(argv[1], ec).string();
    std::string workDir = fs::absolute(argv[2], ec).string();
    fs::create_directories(workDir, ec);
    if (!fs::is_directory(workDir)) {
        std::fprintf(stderr, "orva-batch: %s is not a directory\n", workDir.c_str());
        return 2;
    }

    std::FILE* dump = nullptr;
    if (argc == 4) {
        dump = std::fopen(argv[3], "w");
        if (!dump) {
            std::fprintf(stderr, "orva-batch: cannot write %s\n", argv[3]);
            return 2;
        }
    }

    BatchHost batchHost;
    orva::SetHost(&batchHost);
    orva::ResetSharedState();
    orva::InitiallizeCore(workDir);
    // As the window's start-up does: a scratch copy that a program stopped
    // before renaming it does not stay behind.
    orva::ClearStrayScratchFile();
    orva::LoadDatabaseTables();
    orva::ApplyStartupCorrections();

    std::string text, failure;
    bool tooLarge = false;
    if (!orva::ReadSavedInputText(inputPath, text, failure, tooLarge)) {
        std::fprintf(stderr, "orva-batch: %s: %s\n", inputPath.c_str(), failure.c_str());
        return 2;
    }
    orva::SavedInputs inputs;
    orva::CaptureSavedInputs(inputs);
    orva::SetResetDefaults(inputs);
    if (!orva::ParseSavedInputFile(text, inputs, failure)) {
        std::fprintf(stderr, "orva-batch: %s: %s\n", inputPath.c_str(), failure.c_str());
        return 2;
    }
    // The file's own path and options, as File > Open leaves them.
    orva::ApplySavedInputs(inputs);
    orva::InputsLoaded = true;
    orva::UpdatePhaseConstants();
    orva::UpdateDisplay();

    // Each step ends with its output; the time between two outputs is one
    // step (the first from the initial output).
    std::vector<Clock::time_point> outputTimes;
    std::vector<double> outputCpu, outputT;
    std::vector<orva::CallCounters> outputCalls;
    orva::RunEngine.OutputResults = [&outputTimes, &outputCpu, &outputT, &outputCalls, dump](
                                        std::string& Text, orva::StepRecord& Step) {
        orva::OutputResults(Text, Step);
        outputTimes.push_back(Clock::now());
        outputCpu.push_back(threadCpuMs());
        outputT.push_back(Step.CurrentT);
        outputCalls.push_back(orva::Calls);
        if (dump) dumpStep(dump, outputT.size() - 1, Step.CurrentT, Step.CurrentP);
    };

    Clock::time_point start = Clock::now();
    orva::StartStopClick(orva::IntensiveBoxText(0), orva::IntensiveBoxText(3));
    double total = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> stepMs, stepCpuMs;
    for (std::size_t k = 1; k < outputTimes.size(); ++k) {
        stepMs.push_back(std::chrono::duration<double, std::milli>(outputTimes[k] - outputTimes[k - 1]).count());
        stepCpuMs.push_back(outputCpu[k] - outputCpu[k - 1]);
        std::fprintf(stderr,
                     "orva-batch: step %zu at %.2f \xC2\xB0" "C: %.3f ms, CPU %.3f ms, %llu Newton iterations, "
                     "%llu activity calls, %llu cycles, %llu capped\n",
                     k, outputT[k] - 273.15, stepMs.back(), stepCpuMs.back(),
                     static_cast<unsigned long long>(outputCalls[k].NewtonIterations - outputCalls[k - 1].NewtonIterations),
                     static_cast<unsigned long long>(outputCalls[k].GetActivity - outputCalls[k - 1].GetActivity),
                     static_cast<unsigned long long>(outputCalls[k].CycleStarts - outputCalls[k - 1].CycleStarts),
                     static_cast<unsigned long long>(outputCalls[k].CappedCycles - outputCalls[k - 1].CappedCycles));
    }
    // The time after the last step written: the exit computations of a run
    // that completes, or the steps a run tried and did not write before it
    // stopped (a refused step can take longer than any written one).
    if (!outputTimes.empty()) {
        const orva::CallCounters& last = outputCalls.back();
        std::fprintf(stderr,
                     "orva-batch: after step %zu: %.3f ms, CPU %.3f ms, %llu Newton iterations, %llu activity calls, "
                     "%llu cycles, %llu capped\n",
                     outputTimes.size() - 1,
                     std::chrono::duration<double, std::milli>(Clock::now() - outputTimes.back()).count(),
                     threadCpuMs() - outputCpu.back(),
                     static_cast<unsigned long long>(orva::Calls.NewtonIterations - last.NewtonIterations),
                     static_cast<unsigned long long>(orva::Calls.GetActivity - last.GetActivity),
                     static_cast<unsigned long long>(orva::Calls.CycleStarts - last.CycleStarts),
                     static_cast<unsigned long long>(orva::Calls.CappedCycles - last.CappedCycles));
    }
    if (dump) std::fclose(dump);
    const std::string done = " Finding stable assemblage... Done.";
    bool finished = batchHost.status.compare(0, done.size(), done) == 0;
    std::fprintf(stderr, "orva-batch: status:%s\n", batchHost.status.c_str());
    std::printf("orva-batch: %zu steps, total %.3f s, median %.3f ms per step, median CPU %.3f ms per step, "
                "%d not converged\n",
                stepMs.size(), total, median(stepMs), median(stepCpuMs), orva::UnconvergedSteps);
    orva::SetHost(nullptr);
    if (!finished) return 1;
    return orva::WorkingCopySaved ? 0 : 3;
}
