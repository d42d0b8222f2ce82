# The model options at the default models' pace: each option alone and all
# together, basalt to rhyolite, 1 bar to 10 kbar, equilibrium and
# fractional. Every option run "<base>--<option>" has its default-model twin
# "<base>--default"; `orvamatrix.py pace` sets one against the other.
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
CASES = option_twins(_OPTIONS)
