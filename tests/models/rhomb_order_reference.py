#!/usr/bin/env python3
"""The rhombohedral oxide's equilibrium order and activities in 50 digits.

The reference of the model's tests (RhombOxideOrderingTest): written from
the model's formulas alone, the ordering energy of the two sublattices and
the RT ln gamma polynomials, sharing no code with the program. The order
minimising the energy is found by Newton steps on its gradient and Hessian
taken by mpmath's numerical differentiation; with --nm a Nelder-Mead search
from the same start confirms the minimum. Needs mpmath.

  rhomb_order_reference.py T X1 X2 X3 [--nm]
  rhomb_order_reference.py -f FILE [--nm]     lines "T X1 X2 X3"

Prints T, X1..X3, ok (or NOTCONV), s1..s3, G (kJ), then the activities of
hematite, ilmenite, geikielite and pyrophanite, the titanates referred to
their pure end-members in their own equilibrium order.
"""
import sys
import mpmath as mp

mp.mp.dps = 50
R = mp.mpf("8.3143")
W1 = W2 = W3 = mp.mpf(17000)
K1 = K2 = K3 = mp.mpf(-19000)
V1 = V2 = V3 = mp.mpf(5000)
Q12, Q21, Q13, Q31, Q23, Q32 = map(mp.mpf, (12000, 8000, 17000, 17000, 8000, 12000))
U12, L12, U13, L13, U23, L23 = map(mp.mpf, (25000, 5000, 2200, 2200, 25000, 5000))
PRESENT = mp.mpf("1e-7")


class Energy:
    def __init__(self, T, X):
        self.T = mp.mpf(T)
        Xg = [mp.mpf(x) for x in X]
        self.Xg = Xg
        self.Xh = 1 - Xg[0] - Xg[1] - Xg[2]
        self.pres = [x > PRESENT for x in Xg]
        self.hem = self.Xh > PRESENT
        self.X = list(Xg)
        if not self.hem and sum(self.pres) == 1:
            self.X = [mp.mpf(1) if p else x for p, x in zip(self.pres, Xg)]
        self.x = [self.X[i] if self.pres[i] else mp.mpf(0) for i in range(3)]
        x1, x2, x3 = self.x
        self.xh = 1 - x1 - x2 - x3 if self.hem else mp.mpf(0)

    def G(self, s):
        """J; s a list of 3 (absent titanates ignored). None outside."""
        x1, x2, x3 = self.x
        xh = self.xh
        sg = [s[i] if self.pres[i] else mp.mpf(0) for i in range(3)]
        for i in range(3):
            if self.pres[i] and not (0 <= s[i] < self.X[i]):
                return None
        if sum(self.pres) == 0:
            return mp.mpf(0)
        c1 = 2 * W1 * x1 - 3 * W1 - 2 * K1 * xh + 2 * Q12 * x2 + 2 * Q13 * x3
        c2 = 2 * W2 * x2 - 3 * W2 - 2 * K2 * xh + 2 * Q21 * x1 + 2 * Q23 * x3
        c3 = 2 * W3 * x3 - 3 * W3 - 2 * K3 * xh + 2 * Q31 * x1 + 2 * Q32 * x2
        M12 = L12 - U12 - Q12 - Q21
        M13 = L13 - U13 - Q13 - Q31
        M23 = L23 - U23 - Q23 - Q32
        E = (W1 * x1 + W2 * x2 + W3 * x3 + V1 * x1 * xh + V2 * x2 * xh + V3 * x3 * xh
             + U12 * x1 * x2 + U13 * x1 * x3 + U23 * x2 * x3
             + sg[0] ** 2 * c1 + sg[1] ** 2 * c2 + sg[2] ** 2 * c3
             + M12 * sg[0] * sg[1] + M13 * sg[0] * sg[2] + M23 * sg[1] * sg[2])
        C = mp.mpf(0)
        if self.hem:
            C += 2 * self.Xh * mp.log(self.Xh)
        tA = tB = mp.mpf(0)
        for i in range(3):
            if not self.pres[i]:
                continue
            a = (self.X[i] + s[i]) / 2
            b = (self.X[i] - s[i]) / 2
            C += a * mp.log(a) + b * mp.log(b)
            tA += (self.X[i] - s[i]) / 2
            tB += (self.X[i] + s[i]) / 2
        C += tA * mp.log(tA) + tB * mp.log(tB)
        return E + R * self.T * C


def newton(en, s0):
    idx = [i for i in range(3) if en.pres[i]]
    s = list(s0)

    def f(*v):
        t = list(s)
        for k, i in enumerate(idx):
            t[i] = v[k]
        return en.G(t)

    for it in range(200):
        v = [s[i] for i in idx]
        n = len(v)
        g = mp.matrix(n, 1)
        H = mp.matrix(n, n)
        for a in range(n):
            o = [0] * n
            o[a] = 1
            g[a] = mp.diff(f, v, tuple(o))
            for b in range(n):
                o2 = [0] * n
                o2[a] += 1
                o2[b] += 1
                H[a, b] = mp.diff(f, v, tuple(o2))
        d = -(mp.lu_solve(H, g))
        lam = 1
        while True:
            t = list(s)
            for k, i in enumerate(idx):
                t[i] = s[i] + lam * d[k]
            if en.G(t) is not None and en.G(t) <= en.G(s) + mp.mpf("1e-40"):
                break
            lam /= 2
            if lam < 1e-30:
                return s, False
        s = t
        if max(abs(d[k]) / (en.X[i] - s[i]) for k, i in enumerate(idx)) < mp.mpf("1e-35"):
            return s, True
    return s, False


def nelder_mead(en, s0, iters=4000):
    idx = [i for i in range(3) if en.pres[i]]
    n = len(idx)

    def F(v):
        t = [mp.mpf(0)] * 3
        for k, i in enumerate(idx):
            t[i] = v[k]
        g = en.G(t)
        return mp.mpf("1e30") if g is None else g

    pts = [[s0[i] for i in idx]]
    for k in range(n):
        p = list(pts[0])
        p[k] = p[k] * mp.mpf("0.9")
        pts.append(p)
    vals = [F(p) for p in pts]
    for _ in range(iters):
        order = sorted(range(n + 1), key=lambda j: vals[j])
        pts = [pts[j] for j in order]
        vals = [vals[j] for j in order]
        cen = [sum(p[k] for p in pts[:-1]) / n for k in range(n)]
        xr = [cen[k] + (cen[k] - pts[-1][k]) for k in range(n)]
        fr = F(xr)
        if fr < vals[0]:
            xe = [cen[k] + 2 * (cen[k] - pts[-1][k]) for k in range(n)]
            fe = F(xe)
            pts[-1], vals[-1] = (xe, fe) if fe < fr else (xr, fr)
        elif fr < vals[-2]:
            pts[-1], vals[-1] = xr, fr
        else:
            xc = [cen[k] + (pts[-1][k] - cen[k]) / 2 for k in range(n)]
            fc = F(xc)
            if fc < vals[-1]:
                pts[-1], vals[-1] = xc, fc
            else:
                for j in range(1, n + 1):
                    pts[j] = [pts[0][k] + (pts[j][k] - pts[0][k]) / 2 for k in range(n)]
                    vals[j] = F(pts[j])
    best = min(range(n + 1), key=lambda j: vals[j])
    t = [mp.mpf(0)] * 3
    for k, i in enumerate(idx):
        t[i] = pts[best][k]
    return t, vals[best]


GAMMA = [  # term, hem, ilm, gkl, pph
    ("1", 0, 22000, 22000, 22000), ("X1", 0, -10000, 15000, -7800), ("X2", 0, 15000, -10000, 15000),
    ("X3", 0, -7800, 15000, -10000), ("s1", 0, -26000, -40000, -34000), ("s2", 0, -40000, -26000, -40000),
    ("s3", 0, -34000, -40000, -26000), ("X1^2", 5000, 5000, 5000, 5000), ("X2^2", 5000, 5000, 5000, 5000),
    ("X3^2", 5000, 5000, 5000, 5000), ("X1X2", -15000, -15000, -15000, -15000), ("X1X3", 7800, 7800, 7800, 7800),
    ("X2X3", -15000, -15000, -15000, -15000), ("X1s1", 0, -8000, 0, 0), ("X2s1", 0, -28000, 0, 0),
    ("X3s1", 0, -8000, 0, 0), ("X1s2", 0, 0, -44000, 0), ("X2s2", 0, 0, -8000, 0), ("X3s2", 0, 0, -44000, 0),
    ("X1s3", 0, 0, 0, -8000), ("X2s3", 0, 0, 0, -28000), ("X3s3", 0, 0, 0, -8000),
    ("s1^2", 13000, 9000, -1000, 9000), ("s2^2", 13000, -9000, 9000, -9000), ("s3^2", 13000, 9000, -1000, 9000),
    ("s1s2", 40000, 40000, 40000, 40000), ("s1s3", 34000, 34000, 34000, 34000), ("s2s3", 40000, 40000, 40000, 40000),
    ("X1s1^2", 8000, 8000, 8000, 8000), ("X2s1^2", 28000, 28000, 28000, 28000), ("X3s1^2", 8000, 8000, 8000, 8000),
    ("X1s2^2", 44000, 44000, 44000, 44000), ("X2s2^2", 8000, 8000, 8000, 8000), ("X3s2^2", 44000, 44000, 44000, 44000),
    ("X1s3^2", 8000, 8000, 8000, 8000), ("X2s3^2", 28000, 28000, 28000, 28000), ("X3s3^2", 8000, 8000, 8000, 8000),
]


def rtlngamma(X, s):
    X1, X2, X3 = X
    s1, s2, s3 = s
    env = dict(X1=X1, X2=X2, X3=X3, s1=s1, s2=s2, s3=s3)

    def mono(t):
        if t == "1":
            return mp.mpf(1)
        v = mp.mpf(1)
        rest = t
        while rest:
            name = rest[:2]
            rest = rest[2:]
            p = 1
            if rest.startswith("^2"):
                p = 2
                rest = rest[2:]
            v *= env[name] ** p
        return v

    out = [mp.mpf(0)] * 4
    for row in GAMMA:
        m = mono(row[0])
        for k in range(4):
            out[k] += row[1 + k] * m
    return out


def order(T, X):
    en = Energy(T, X)
    s0 = [mp.mpf("0.9") * x for x in en.Xg]
    if en.G(s0) is None:
        return None
    s, ok = newton(en, [s0[i] if en.pres[i] else mp.mpf(0) for i in range(3)])
    return en, s, ok


def pure_order(T):
    en = Energy(T, [1, 0, 0])
    s, ok = newton(en, [mp.mpf("0.9"), mp.mpf(0), mp.mpf(0)])
    return s[0]


def activities(T, X, s):
    T = mp.mpf(T)
    X = [mp.mpf(x) for x in X]
    RT = R * T
    g = rtlngamma(X, s)
    sx = sum(X)
    ss = sum(s)
    a = [(1 - sx) ** 2 * mp.exp(g[0] / RT)]
    for k in range(3):
        a.append((sx + ss) * (X[k] + s[k]) / 4 * mp.exp(g[k + 1] / RT))
    so = pure_order(T)
    ao = (1 + so) ** 2 / 4 * mp.exp(17000 * (1 - so) ** 2 / RT)
    return [a[0], a[1] / ao, a[2] / ao, a[3] / ao], so


def main():
    args = sys.argv[1:]
    rows = []
    if args and args[0] == "-f":
        for line in open(args[1]):
            p = line.split()
            if len(p) >= 4:
                rows.append(p[:4])
    else:
        rows.append(args[:4])
    check_nm = "--nm" in args
    for T, X1, X2, X3 in rows:
        r = order(T, [X1, X2, X3])
        if r is None:
            print(T, X1, X2, X3, "outside")
            continue
        en, s, ok = r
        a, so = activities(T, [X1, X2, X3], s)
        out = [T, X1, X2, X3, "ok" if ok else "NOTCONV"]
        out += [mp.nstr(v, 20) for v in s]
        out += [mp.nstr(en.G(s) / 1000, 20)]
        out += [mp.nstr(v, 20) for v in a]
        if check_nm:
            t, gv = nelder_mead(en, [mp.mpf("0.9") * x for x in en.Xg])
            out += ["NM", mp.nstr(gv / 1000 - en.G(s) / 1000, 5)]
        print(" ".join(str(v) for v in out))


if __name__ == "__main__":
    main()
