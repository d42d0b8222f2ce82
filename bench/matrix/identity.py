# Short runs for checking that a change leaves results as they were, byte
# for byte (`orvamatrix.py same BEFORE AFTER`): default models and each
# option, the four paths heating and cooling, equilibrium and fractional,
# buffered and not, melting and assimilation.
_ASSIM = dict(liquid=[60.0, 0.8, 15.0, 1.0, 0, 5.0, 0.1, 3.0, 5.0, 3.0, 3.0, 0.2, 2.0, 0, 0],
              solid=[99.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], ML=4, MS=2, ME=3, steps=4, TS=773.15)
CASES = [
    case("morb-eq-none", "morb", 1250, 1100, P0=1000),
    case("morb-frac-qfm", "morb", 1250, 1100, P0=1000, buffer="Q-Fa-Mt", fractionate=True),
    case("thol-eq-nno-1b", "tholeiite", 1220, 1080, P0=1, buffer="Ni-NiO"),
    case("hyd-eq-none-5k", "hydrousbasalt", 1200, 1000, dT=-10, P0=5000),
    case("and-eq-nno-2k", "andesite", 1150, 950, dT=-10, P0=2000, buffer="Ni-NiO"),
    case("dac-frac-none-2k", "dacite", 1050, 850, dT=-10, P0=2000, fractionate=True),
    case("rhy-eq-qfm-2k", "rhyolite", 820, 700, dT=-10, P0=2000, buffer="Q-Fa-Mt"),
    case("pic-eq-none-1b", "picrite", 1400, 1250, dT=-10, P0=1),
    case("morb-heat-none", "morb", 1100, 1200, dT=5, P0=1000),
    case("morb-melt-qfm", "morb", 1150, 1050, dT=-10, P0=1000, buffer="Q-Fa-Mt", melt=True),
    case("morb-isentropic-qfm", "morb", 1250, 1100, P0=1000, buffer="Q-Fa-Mt", path="isentropic", inc=-1),
    case("morb-isenthalpic-none", "morb", 1250, 1100, P0=1000, path="isenthalpic", inc=-4000),
    case("thol-isochoric-none", "tholeiite", 1250, 1100, P0=2000, P1=1, path="isochoric", inc=0),
    case("hyd-decompression-nno", "hydrousbasalt", 1150, 1000, P0=5000, P1=1000, dP=-200, buffer="Ni-NiO"),
    case("morb-assim-qfm", "morb", 1200, 1000, P0=1000, buffer="Q-Fa-Mt", assim=_ASSIM),
    case("thol-spinel-qfm", "tholeiite", 1220, 1050, dT=-10, P0=1, buffer="Q-Fa-Mt", options=["spinel"]),
    case("ferro-pyx2", "ferrobasalt", 1200, 1050, dT=-10, P0=1, buffer="Q-Fa-Mt", options=["pyx2"]),
    case("ferro-pyx3", "ferrobasalt", 1200, 1050, dT=-10, P0=1, buffer="Q-Fa-Mt", options=["pyx3"]),
    case("hyd-plag-liq2", "hydrousbasalt", 1200, 1050, dT=-10, P0=5000, buffer="Ni-NiO", options=["plag", "liq2"]),
    case("dac-rhomb", "dacite", 1050, 850, dT=-10, P0=2000, buffer="Ni-NiO", options=["rhomb"]),
    case("thol-all", "tholeiite", 1220, 1050, dT=-10, P0=1, buffer="Q-Fa-Mt", fractionate=True,
         options=["spinel", "rhomb", "plag", "pyx3"]),
]
