// Shared set-up of the saturation-search tests: the database as at start-up,
// every liquid component present in the bulk, arbitrary liquid potentials,
// and end-member affinities placed exactly where a test wants them.
#pragma once

#include <cmath>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/StandardStates.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva::test {

class SaturationState : public CleanState {
protected:
    static constexpr double Tk = 1473.15;  // 1200 C
    static constexpr double Pb = 1000.0;
    static constexpr double RT = R * Tk;

    void SetUp() override {
        CleanState::SetUp();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        MachinePrecision();
        for (int l = 1; l <= NLiquidComponents; ++l) {
            BulkComponents(l) = 1.0;
            // Distinct, unround potentials, so that a wrong stoichiometry or
            // a wrong liquid component shows in the affinities.
            LiquidMu(l) = -2.0e5 - 37013.0 * l;
        }
        // Distinct standard-state properties for every species, so that a
        // row filled from the wrong species shows.
        for (int s = 1; s <= NSpecies; ++s) {
            EndmemberG0(s) = -1.0e6 - 1000.0 * s;
            EndmemberH0(s) = -1.1e6 - 1000.0 * s;
            EndmemberS0(s) = 100.0 + s;
            EndmemberV0(s) = 1.0 + 0.01 * s;
            EndmemberCp0(s) = 150.0 + 0.5 * s;
        }
    }

    // G0 of end-member j of phase i such that its affinity against the
    // liquid, G0 - sum_l nu(l) LiquidMu(l), is A.
    static void SetEndmemberAffinity(int i, int j, double A) {
        double mu = 0.0;
        for (int l = 1; l <= NLiquidComponents; ++l) mu += EndmemberStoich(i, j, l) * LiquidMu(l);
        EndmemberG0(PhaseCompIndex(i, j)) = A + mu;
    }

    // The affinity of end-member j of phase i as the potential in its row
    // gives it: PhaseCompMu - sum_l nu(l) LiquidMu(l).
    static double RowAffinity(int i, int j) {
        double mu = 0.0;
        for (int l = 1; l <= NLiquidComponents; ++l) mu += EndmemberStoich(i, j, l) * LiquidMu(l);
        return PhaseCompMu(i, j) - mu;
    }

    // Equilibrium affinity of an ideal solution of end-members with
    // affinities A: -RT ln sum exp(-A_j / RT).
    template <std::size_t N>
    static double IdealAffinity(const double (&A)[N], int n) {
        double z = 0.0;
        for (int j = 0; j < n; ++j) z += std::exp(-A[j] / RT);
        return -RT * std::log(z);
    }
};

}  // namespace orva::test
