# The pyroxene models 2 (quadrilateral) and 3 (eight components), as the
# options dialog sets them, beside each magma's default-model run: the
# pyroxene runs of options.py under the same names, so that either matrix's
# results stand against the other's. `orvamatrix.py pace` sets each option
# run against its default twin.
_BASES = [
    # name, magma, T start, T stop, P (bar), buffer, fractionate
    ("thol-1b-eq", "tholeiite", 1250, 900, 1, "Q-Fa-Mt", False),
    ("ferro-1b-eq", "ferrobasalt", 1200, 900, 1, "Q-Fa-Mt", False),
    ("ferro-1k-frac", "ferrobasalt", 1200, 900, 1000, "Q-Fa-Mt", True),
    ("morb-1k-frac", "morb", 1250, 950, 1000, "Q-Fa-Mt", True),
    ("hyd-5k-eq", "hydrousbasalt", 1250, 850, 5000, "Ni-NiO", False),
    ("hyd-10k-frac", "hydrousbasalt", 1300, 900, 10000, "QFM+1", True),
    ("and-2k-eq", "andesite", 1180, 800, 2000, "Ni-NiO", False),
]
_OPTIONS = {
    "thol-1b-eq": [["pyx2"], ["pyx3"]],
    "ferro-1b-eq": [["pyx2"], ["pyx3"]],
    "ferro-1k-frac": [["pyx2"]],
    "morb-1k-frac": [["pyx2"]],
    "hyd-5k-eq": [["pyx2"]],
    "hyd-10k-frac": [["pyx3"]],
    "and-2k-eq": [["pyx2"]],
}
CASES = []
for _b, _m, _t0, _t1, _p, _buf, _fr in _BASES:
    CASES.append(case(_b + "--default", _m, _t0, _t1, P0=_p, buffer=_buf, fractionate=_fr))
    for _o in _OPTIONS[_b]:
        CASES.append(case(_b + "--" + "+".join(_o), _m, _t0, _t1, P0=_p, buffer=_buf, fractionate=_fr, options=_o))
