# The options that run the unmixing test, at the default models' pace: the
# second liquid allowed, the ternary feldspars, both together, each beside
# its magma's default-model run (basalt to rhyolite, 1 bar to 10 kbar,
# equilibrium and fractional); and a saved-input file's pyroxene model 2 or 3
# with the high-Ca pyroxene left on its ideal model, beside the same model as
# the dialog sets it. Run with `orvamatrix.py run` and read with
# `orvamatrix.py pace`.
_OPTIONS = {
    "hyd-5k-eq": [["liq2"], ["plag"], ["liq2", "plag"]],
    "thol-1b-eq": [["liq2"], ["plag"]],
    "morb-1k-frac": [["liq2"], ["plag"]],
    "hyd-10k-frac": [["liq2"], ["plag"]],
    "and-2k-eq": [["liq2"], ["plag"]],
    "rhy-2k-eq": [["liq2"], ["plag"]],
    "ferro-1b-eq": [["pyx3file"], ["pyx3"], ["pyx2file"], ["pyx2"]],
}
CASES = option_twins(_OPTIONS)
