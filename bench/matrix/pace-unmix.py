# The options that run the unmixing test, at the default models' pace: the
# second liquid allowed, the ternary feldspars, both together, each beside
# its magma's default-model run (basalt to rhyolite, 1 bar to 10 kbar,
# equilibrium and fractional); and a saved-input file's pyroxene model 2 or 3
# with the high-Ca pyroxene left on its ideal model, beside the same model as
# the dialog sets it. Run with `orvamatrix.py run` and read with
# `orvamatrix.py pace`.
_BASES = [
    # name, magma, T start, T stop, P (bar), buffer, fractionate
    ("hyd-5k-eq", "hydrousbasalt", 1250, 850, 5000, "Ni-NiO", False),
    ("thol-1b-eq", "tholeiite", 1250, 900, 1, "Q-Fa-Mt", False),
    ("morb-1k-frac", "morb", 1250, 950, 1000, "Q-Fa-Mt", True),
    ("hyd-10k-frac", "hydrousbasalt", 1300, 900, 10000, "QFM+1", True),
    ("and-2k-eq", "andesite", 1180, 800, 2000, "Ni-NiO", False),
    ("rhy-2k-eq", "rhyolite", 850, 650, 2000, "Q-Fa-Mt", False),
    ("ferro-1b-eq", "ferrobasalt", 1200, 900, 1, "Q-Fa-Mt", False),
]
_OPTIONS = {
    "hyd-5k-eq": [["liq2"], ["plag"], ["liq2", "plag"]],
    "thol-1b-eq": [["liq2"], ["plag"]],
    "morb-1k-frac": [["liq2"], ["plag"]],
    "hyd-10k-frac": [["liq2"], ["plag"]],
    "and-2k-eq": [["liq2"], ["plag"]],
    "rhy-2k-eq": [["liq2"], ["plag"]],
    "ferro-1b-eq": [["pyx3file"], ["pyx3"], ["pyx2file"], ["pyx2"]],
}
CASES = []
for _b, _m, _t0, _t1, _p, _buf, _fr in _BASES:
    CASES.append(case(_b + "--default", _m, _t0, _t1, P0=_p, buffer=_buf, fractionate=_fr))
    for _o in _OPTIONS[_b]:
        CASES.append(case(_b + "--" + "+".join(_o), _m, _t0, _t1, P0=_p, buffer=_buf, fractionate=_fr, options=_o))
