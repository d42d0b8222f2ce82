// A run on a scripted engine: the program and user directories of the file
// fixture, the database loaded, a mid-ocean ridge basalt entered, and the
// minimiser and results writer replaced by stand-ins that record what the
// run hands them. The stand-in engine leaves the system as one liquid (a
// test's script may change that per call); the stand-in writer records the
// call and counts the recorded steps (the liquid's grams and mass are the
// run's own, from the step's record).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/RunDriver.h"
#include "app/PathFlags.h"
#include "app/files/FileFixture.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"

namespace orva::test {

// The scripted host with the window's run controls: the pause box, the run
// lock, the pointer and the Continue button, all recorded in `events`.
class RunHost : public ScriptedHost {
public:
    bool pauseTicked = false;
    void LockForRun() override { events.push_back("lock"); }
    void UnlockAfterRun() override { events.push_back("unlock"); }
    void SetBusyPointer(bool busy) override { events.push_back(busy ? "busy" : "plain"); }
    bool PauseAfterEachStep() override { return pauseTicked; }
    void EnableContinue(bool enabled) override { events.push_back(enabled ? "continue-on" : "continue-off"); }
    void ShowCurrentState(const std::string& t, const std::string& p) override {
        currentState.push_back(t + "|" + p);
    }
    std::vector<std::string> currentState;
};

struct EngineCall {
    double T, P;
    double H, S, V;  // the path targets handed in
    Array1<Real, 1, 15> bulk;
    int nPhases = 0;                 // the assemblage the call resumes
    Array1<Real, 1, 15> liquid;      // ComponentMoles(1..15) handed in
    bool resumesFractional = false;  // ResumeFractionalStep as handed in
};

struct OutputCall {
    double T, P;
    bool problem;
    int stepNumberBefore;
    double O2Added;
    double systemMass;
};

class RunFixture : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        SetHost(&runHost);
        const double morb[15] = {50.5, 1.6, 15.3, 1.2, 0.05, 8.9, 0.17, 7.6, 11.4, 2.7, 0.15, 0.15, 0.2, 0.0, 0.0};
        for (int i = 1; i <= 15; ++i) LiquidWt(i) = morb[i - 1];
        IsobaricFlag = true;
        TStart = 1473.15;
        TStop = 1423.15;
        TInc = -10.0;
        PStart = PStop = 1000.0;
        PInc = 0.0;
        OxygenBuffer = "Absent";
        for (int p = 1; p <= 38; ++p) PhaseAffinity(p) = AffinityNotEvaluated;
        RunEngine.CalcStablePhases = [this](double& Tk, double& Pb) { engine(Tk, Pb); };
        RunEngine.OutputResults = [this](std::string& Text, StepRecord& step) {
            writer(Text, step.CurrentT, step.CurrentP, step.O2Added, step.ProblemFlag != 0);
        };
        // The stand-in's states are a liquid and solids that are not
        // represented: no physical state to check.
        RunEngine.StepWholeness = [](double, const MassBooks&) { return std::string(); };
    }
    void TearDown() override {
        RunEngine = {};
        SetHost(&hostScript);
        FileFixture::TearDown();
    }

    // The stand-in engine: records the call, runs the test's script for
    // this call (1-based), and on the first call of a constrained path sets
    // achieved sums as the minimiser does at the end of every call. Its
    // system's G moves with T and P as S and V say (G = G0 - S dT + V dP,
    // so H = H0 + V dP while S stays), and the step judgement finds each
    // step on the surface of the last one's equilibria.
    void engine(double& Tk, double& Pb) {
        EngineCall c{Tk, Pb, SystemEnthalpy, SystemEntropy, SystemVolume, {}, NPhases, {}, ResumeFractionalStep};
        for (int i = 1; i <= 15; ++i) {
            c.bulk(i) = BulkComponents(i);
            c.liquid(i) = ComponentMoles(i);
        }
        calls.push_back(c);
        if (calls.size() == 1) {
            SystemEnthalpy = -1.5e6;
            SystemEntropy = 800.0;
            SystemVolume = 40.0;
            firstP = Pb;
        } else if (!IsenthalpicFlag && !IsentropicFlag) {
            SystemEnthalpy = -1.5e6 + SystemVolume * (Pb - firstP);
        }
        LiquidEnthalpy = SystemEnthalpy;
        LiquidEntropy = SystemEntropy;
        LiquidVolume = SystemVolume;
        if (script) script(static_cast<int>(calls.size()));
    }

    void writer(std::string& Text, double Tk, double Pb, double O2Added, bool problem) {
        outputs.push_back({Tk, Pb, problem, StepNumber, O2Added, SystemMass});
        if (StepNumber == 0 || !problem) ++StepNumber;
        Text = "report " + std::to_string(outputs.size());
    }

    // The run on the stand-in engine, which after recording each call lets
    // move(call, Tk, Pb) change the system and T and P, as a constrained
    // path's equilibrium moves them.
    void CrystallizeMoving(const std::function<void(int call, double& Tk, double& Pb)>& move) {
        double* T = nullptr;
        double* P = nullptr;
        RunEngine.CalcStablePhases = [&](double& Tk, double& Pb) {
            T = &Tk;
            P = &Pb;
            engine(Tk, Pb);
        };
        script = [&](int call) { move(call, *T, *P); };
        Crystallize();
        RunEngine.CalcStablePhases = [this](double& Tk, double& Pb) { engine(Tk, Pb); };
        script = nullptr;
    }

    // A case of a table that runs the stand-in engine again: what the last
    // case's run left is cleared, and the path set.
    void StartCase(test::Path path) {
        calls.clear();
        outputs.clear();
        runHost.messages.clear();
        AbortFlag = false;
        test::SetPath(path);
    }

    // The run stopped before its stop, its last message this warning.
    void ExpectStoppedWith(const std::string& message) {
        EXPECT_TRUE(AbortFlag);
        EXPECT_FALSE(Completed());
        ASSERT_FALSE(runHost.messages.empty());
        EXPECT_EQ(runHost.messages.back().text, message);
        EXPECT_EQ(runHost.messages.back().icon, MsgIcon::Warning);
    }

    // An equilibrium that leaves a fraction f of the system liquid (the rest
    // solid): the liquid's component moles become f times the bulk.
    static void KeepLiquidFraction(double f) {
        for (int i = 1; i <= 15; ++i) ComponentMoles(i) = BulkComponents(i) * f;
    }

    // The stand-in's assemblage: olivine beside the liquid, mol of its first
    // end-member (forsterite) and nothing of the others.
    static void ListOlivine(double mol) {
        NPhases = 1;
        PhaseList(1) = OlivinePhase;
        for (int j = 1; j <= 15; ++j) ComponentMoles(15 + j) = 0.0;
        ComponentMoles(16) = mol;
    }

    int CountMessages(const std::string& start) const {
        int n = 0;
        for (const auto& m : runHost.messages)
            if (m.text.rfind(start, 0) == 0) ++n;
        return n;
    }
    bool Completed() const { return CountMessages("Execution completed!") == 1; }

    RunHost runHost;
    std::function<void(int call)> script;
    std::vector<EngineCall> calls;
    std::vector<OutputCall> outputs;
    double firstP = 0.0;  // bar, of the stand-in's first call
};

}  // namespace orva::test
