# Random isenthalpic, isentropic and isochoric runs, drawn by seed over
# what a user can enter: magmas from basalt to rhyolite with each oxide moved
# a little (sums 97-102 %), 1 bar to 20 kbar, heating and cooling, with and
# without a P increment, equilibrium and fractional, unbuffered and on every
# buffer, with and without the model options. Judge them with pathcheck.py.
#
#     ORVA_SEED=7 ORVA_RUNS=48 python3 bench/matrix/orvamatrix.py run \
#         bench/matrix/paths.py build/rel/bench/orva-batch /tmp/paths-7 -j4
#     python3 bench/matrix/pathcheck.py /tmp/paths-7
import os
import random

_MAGMAS = {
    # name: liquidus near 1 bar (degrees C), roughly
    "morb": 1200, "tholeiite": 1180, "ferrobasalt": 1130, "basanite": 1220, "picrite": 1350,
    "hydrousbasalt": 1150, "basaltandesite": 1120, "andesite": 1080, "dacite": 1000, "trachyte": 1020,
    "rhyolite": 850,
}
_BUFFERS = ["Q-Fa-Mt", "Ni-NiO", "QFM+1", "QFM-1", "QFM+2", "Hm-Mt"]
_OPTIONS = [("spinel",), ("rhomb",), ("plag",), ("pyx2",), ("pyx3",), ("spinel", "rhomb", "plag")]
_PRESSURES = [1, 1, 1, 100, 500, 1000, 2000, 3000, 5000, 8000, 10000, 15000, 20000]

_seed = int(os.environ.get("ORVA_SEED", "1"))
_runs = int(os.environ.get("ORVA_RUNS", "48"))
_rng = random.Random(_seed)


def _composition(magma):
    base = MAGMAS[magma]
    comp = [x * _rng.uniform(0.95, 1.05) for x in base]
    total = sum(comp)
    scale = _rng.uniform(97.0, 102.0) / total
    return [round(x * scale, 3) for x in comp]


def _draw(k):
    magma = _rng.choice(sorted(_MAGMAS))
    P0 = _rng.choice(_PRESSURES)
    path = _rng.choices(["isenthalpic", "isentropic", "isochoric"], [0.4, 0.4, 0.2])[0]
    heating = _rng.random() < 0.3
    sign = 1 if heating else -1
    T0 = _MAGMAS[magma] + 0.005 * P0 + _rng.uniform(-50, 10)
    if heating:
        T0 -= 60
    T1 = T0 + sign * _rng.uniform(80, 200)
    dT, dP = 0, 0
    if path == "isenthalpic":
        inc = sign * round(_rng.uniform(1000, 6000))
    elif path == "isentropic":
        inc = sign * round(_rng.uniform(0.5, 3.0), 2)
    else:
        # At a fixed volume P falls on cooling and rises on heating; a volume
        # step against the temperature's move takes it further.
        inc = -sign * round(_rng.uniform(0.0, 0.01), 4)
        dT = sign * _rng.choice([5, 10])
    P1 = P0
    if path == "isochoric":
        P1 = 1 if sign < 0 else P0 + 20000
    if path != "isochoric" and _rng.random() < 0.25:
        dP = -_rng.choice([50, 100, 200]) if P0 > 1000 else _rng.choice([50, 100])
        P1 = max(1, P0 + 40 * dP)
    buffer = _rng.choice(_BUFFERS) if _rng.random() < 0.5 else "Absent"
    options = _rng.choice(_OPTIONS) if _rng.random() < 0.3 else ()
    fractionate = _rng.random() < 0.25
    name = "s%d-%02d-%s-%s-%dbar-%s%s%s" % (
        _seed, k, {"isenthalpic": "H", "isentropic": "S", "isochoric": "V"}[path], magma, P0, "heat" if heating else "cool", "-" + buffer if buffer != "Absent" else "",
        "-frac" if fractionate else "") + ("-" + "+".join(options) if options else "")
    return case(name, magma, round(T0, 1), round(T1, 1), dT=dT, P0=P0, P1=P1, dP=dP, buffer=buffer, path=path,
                fractionate=fractionate, options=options, comp=_composition(magma), inc=inc)


CASES = [_draw(k) for k in range(_runs)]
