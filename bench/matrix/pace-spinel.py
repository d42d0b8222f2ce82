# The non-ideal spinel and the non-ideal rhombohedral oxide at the default
# models' pace: each alone and both together beside the same magma's run with
# the program's own models (the ideal spinel and oxide), basalt to rhyolite,
# 1 bar to 5 kbar, equilibrium and fractional. `orvamatrix.py pace` sets each
# option run against its "<base>--default" twin.
_BASES = [
    # name, magma, T start, T stop, P (bar), buffer, fractionate
    ("thol-1b-eq", "tholeiite", 1250, 900, 1, "Q-Fa-Mt", False),
    ("ferro-1b-eq", "ferrobasalt", 1200, 900, 1, "Q-Fa-Mt", False),
    ("ferro-1k-frac", "ferrobasalt", 1200, 900, 1000, "Q-Fa-Mt", True),
    ("morb-1k-frac", "morb", 1250, 950, 1000, "Q-Fa-Mt", True),
    ("hyd-5k-eq", "hydrousbasalt", 1250, 850, 5000, "Ni-NiO", False),
    ("and-2k-eq", "andesite", 1180, 800, 2000, "Ni-NiO", False),
    ("dac-2k-eq", "dacite", 1080, 700, 2000, "Ni-NiO", False),
    ("rhy-2k-eq", "rhyolite", 850, 650, 2000, "Q-Fa-Mt", False),
]
_OPTIONS = {
    "thol-1b-eq": [["spinel"], ["rhomb"], ["spinel", "rhomb"]],
    "ferro-1b-eq": [["spinel"], ["rhomb"]],
    "ferro-1k-frac": [["spinel"], ["spinel", "rhomb"]],
    "morb-1k-frac": [["spinel"]],
    "hyd-5k-eq": [["spinel"]],
    "and-2k-eq": [["rhomb"]],
    "dac-2k-eq": [["spinel"], ["rhomb"]],
    "rhy-2k-eq": [["rhomb"], ["spinel", "rhomb"]],
}
CASES = []
for _b, _m, _t0, _t1, _p, _buf, _fr in _BASES:
    CASES.append(case(_b + "--default", _m, _t0, _t1, P0=_p, buffer=_buf, fractionate=_fr))
    for _o in _OPTIONS[_b]:
        CASES.append(case(_b + "--" + "+".join(_o), _m, _t0, _t1, P0=_p, buffer=_buf, fractionate=_fr, options=_o))
