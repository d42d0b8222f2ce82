# The pyroxene models 2 (quadrilateral) and 3 (eight components), as the
# options dialog sets them, beside each magma's default-model run: the
# pyroxene runs of options.py under the same names, so that either matrix's
# results stand against the other's. `orvamatrix.py pace` sets each option
# run against its default twin.
_OPTIONS = {
    "thol-1b-eq": [["pyx2"], ["pyx3"]],
    "ferro-1b-eq": [["pyx2"], ["pyx3"]],
    "ferro-1k-frac": [["pyx2"]],
    "morb-1k-frac": [["pyx2"]],
    "hyd-5k-eq": [["pyx2"]],
    "hyd-10k-frac": [["pyx3"]],
    "and-2k-eq": [["pyx2"]],
}
CASES = option_twins(_OPTIONS)
