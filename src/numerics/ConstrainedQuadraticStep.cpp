#include "numerics/ConstrainedQuadraticStep.h"

#include <algorithm>
#include <cmath>

#include "common/CheckedMath.h"
#include "common/ErrorTrap.h"
#include "numerics/HouseholderLeastSquares.h"
#include "numerics/StorageAccess.h"

namespace orva {

void HSQP(Mat<Real> H, Vec<Real> G, Mat<Real> C, Vec<Real> R, int M, int N, double Tol,
          Vec<Real> UP, Vec<Real> W1, Vec<Real> W2, Vec<int> IP, Vec<Real> Status, Vec<Real> DX,
          int& KRank) {
    TrappedReport("HSQP.", [&] {
        Status(1) = -1.0;
        KRank = 0;
        if (M < 0 || N < M || N < 1) return;
        RequireCovers(H, N, N);
        RequireCovers(DX, N);
        if (M < N) RequireCovers(G, N);
        if (M > 0) {
            RequireCovers(C, M, N);
            RequireCovers(R, M);
            RequireCovers(UP, M);
        }
        const MatStorage h(H), c(C);
        const VecStorage dx(DX);

        // Rank tolerance of the reduced system, from the largest column
        // length of the Hessian as it came in.
        double colmax = 0.0;
        for (int j = 1; j <= N; ++j) {
            double s = 0.0;
            for (int i = 1; i <= N; ++i) s = checked(s + mul(h(i, j), h(i, j)));
            colmax = std::max(colmax, s);
        }
        const double tau = mul(Tol, sqrt(colmax));

        bool backTransform = false;
        if (M != 0) {
            // C Q = [L 0]: row t's transformation zeroes C(t, t+1..N) and is
            // applied at once to the rows below.
            for (int t = 1; t <= M; ++t)
                HHT(1, t, t + 1, N, HHTVector::Row(C, t), UP(t), HHTVector::Row(C, t + 1), 1, M - t);

            double cmax = 0.0;
            for (int i = 1; i <= M; ++i)
                for (int j = 1; j <= i; ++j) cmax = std::max(cmax, std::fabs(c(i, j)));
            const double s = mul(Tol, cmax);

            // y1 = L^-1 R: the components of the step the constraints fix.
            for (int v = 1; v <= M; ++v) {
                double sum = R(v);
                for (int k = 1; k < v; ++k) sum = checked(sum - mul(c(v, k), dx(k)));
                DX(v) = sum;
                if (std::fabs(c(v, v)) <= s) {
                    Status(1) = -2.0;
                    return;
                }
                DX(v) = div(DX(v), c(v, v));
            }

            if (M == N) {
                Status(1) = 0.0;
                for (int t = M; t >= 1; --t)
                    HHT(2, t, t + 1, N, HHTVector::Row(C, t), UP(t), HHTVector::Of(DX), 0, 1);
                return;
            }

            // Rows M+1..N of Q' H Q, and Q' G.
            for (int t = 1; t <= M; ++t)
                HHT(2, t, t + 1, N, HHTVector::Row(C, t), UP(t), HHTVector::Column(H, 1), h.leading(), N);
            for (int t = 1; t <= M; ++t)
                HHT(2, t, t + 1, N, HHTVector::Row(C, t), UP(t), HHTVector::Row(H, M + 1), 1, N - M);
            for (int t = 1; t <= M; ++t) HHT(2, t, t + 1, N, HHTVector::Row(C, t), UP(t), HHTVector::Of(G), 0, 1);
            backTransform = true;
        }
        const VecStorage g(G);

        // Reduced right side -(Q'G)2 - (Q'HQ)21 y1.
        for (int i = M + 1; i <= N; ++i) {
            double sum = -g(i);
            for (int k = 1; k <= M; ++k) sum = checked(sum - mul(h(i, k), dx(k)));
            g(i) = sum;
        }
        // The reduced system to the top left, where HFTI works. Ascending
        // order never overwrites an element still to be read.
        const int nr = N - M;
        if (M > 0) {
            for (int e = 1; e <= nr; ++e) {
                g(e) = g(M + e);
                for (int u = 1; u <= nr; ++u) h(e, u) = h(M + e, M + u);
            }
        }
        HFTI(H, nr, nr, G, tau, KRank, Status, W1, W2, IP);
        for (int i = 1; i <= nr; ++i) dx(M + i) = g(i);
        if (!backTransform) return;

        for (int t = M; t >= 1; --t) HHT(2, t, t + 1, N, HHTVector::Row(C, t), UP(t), HHTVector::Of(DX), 0, 1);
    });
}

}  // namespace orva
