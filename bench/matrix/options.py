# The model options at the default models' pace: each option alone and all
# together, basalt to rhyolite, 1 bar to 10 kbar, equilibrium and
# fractional. Every option run "<base>--<option>" has its default-model twin
# "<base>--default"; `orvamatrix.py pace` sets one against the other.
_BASES = [
    # name, magma, T start, T stop, P (bar), buffer, fractionate
    ("thol-1b-eq", "tholeiite", 1250, 900, 1, "Q-Fa-Mt", False),
    ("ferro-1b-eq", "ferrobasalt", 1200, 900, 1, "Q-Fa-Mt", False),
    ("ferro-1k-frac", "ferrobasalt", 1200, 900, 1000, "Q-Fa-Mt", True),
    ("morb-1k-frac", "morb", 1250, 950, 1000, "Q-Fa-Mt", True),
    ("hyd-5k-eq", "hydrousbasalt", 1250, 850, 5000, "Ni-NiO", False),
    ("hyd-10k-frac", "hydrousbasalt", 1300, 900, 10000, "QFM+1", True),
    ("and-2k-eq", "andesite", 1180, 800, 2000, "Ni-NiO", False),
    ("dac-2k-eq", "dacite", 1080, 700, 2000, "Ni-NiO", False),
    ("rhy-2k-eq", "rhyolite", 850, 650, 2000, "Q-Fa-Mt", False),
]
_OPTIONS = {
    "thol-1b-eq": [["pyx2"], ["pyx3"], ["spinel"], ["liq2"], ["plag"], ["rhomb"], ["spinel", "rhomb", "plag", "pyx2", "liq2"]],
    "ferro-1b-eq": [["pyx2"], ["pyx3"], ["spinel"], ["rhomb"]],
    "ferro-1k-frac": [["pyx2"], ["spinel"], ["spinel", "rhomb"], ["spinel", "rhomb", "plag", "pyx3", "liq2"]],
    "morb-1k-frac": [["spinel"], ["plag"], ["liq2"], ["pyx2"]],
    "hyd-5k-eq": [["liq2"], ["plag"], ["liq2", "plag"], ["pyx2"], ["spinel"]],
    "hyd-10k-frac": [["liq2"], ["plag"], ["pyx3"]],
    "and-2k-eq": [["plag"], ["pyx2"], ["liq2"], ["rhomb"]],
    "dac-2k-eq": [["plag"], ["rhomb"], ["liq2"], ["spinel"]],
    "rhy-2k-eq": [["liq2"], ["plag"], ["rhomb"], ["spinel", "rhomb", "plag", "liq2"]],
}
CASES = []
for _b, _m, _t0, _t1, _p, _buf, _fr in _BASES:
    CASES.append(case(_b + "--default", _m, _t0, _t1, P0=_p, buffer=_buf, fractionate=_fr))
    for _o in _OPTIONS[_b]:
        CASES.append(case(_b + "--" + "+".join(_o), _m, _t0, _t1, P0=_p, buffer=_buf, fractionate=_fr, options=_o))
