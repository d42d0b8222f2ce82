# The non-ideal spinel and the non-ideal rhombohedral oxide at the default
# models' pace: each alone and both together beside the same magma's run with
# the program's own models (the ideal spinel and oxide), basalt to rhyolite,
# 1 bar to 5 kbar, equilibrium and fractional. `orvamatrix.py pace` sets each
# option run against its "<base>--default" twin.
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
CASES = option_twins(_OPTIONS)
