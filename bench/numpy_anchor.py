#!/usr/bin/python3
"""NumPy reference of Mireval's Fermi-level bisection, for CPU-time comparison.

Solves charge neutrality for every temperature of a sweep at once: a fixed
64-step bisection of the Fermi level between the valence-band edge (0) and
the conduction-band edge (Eg), all energies in joules from Ev = 0.

Usage: numpy_anchor.py [--sweep si-p|four-species] [--dtype float64|longdouble] [--csv]

Without --csv only one summary line goes to stderr, so that timing the script
measures the computation rather than the output.
"""
import argparse
import sys

import numpy as np

# Host rows: Eg0 [eV], Alpha [1e-4 eV/K], Beta [K], MeRatio, MhRatio, Mc.
HOSTS = {
    "Si": ("1.17", "4.73", "636", "0.33", "0.55", "6"),
    "Ge": ("0.7437", "4.774", "235", "0.22", "0.29", "4"),
}

# Dopants: densities [cm^-3] and level depths [meV] from the nearer band edge.
SWEEPS = {
    "si-p": ("Si", dict(ND="1e16", dED="45")),
    "four-species": ("Ge", dict(ND="1e15", dED="9.6", NA="5e14", dEA="11",
                                ND2="3e14", dED2="12", NA2="2e14", dEA2="10")),
}

STEPS = 64
T_START, T_STEP, T_POINTS = "10", "0.01", 99001


def solve(host, dopants, dt):
    """Return T, n, p [cm^-3], EF [eV] and Eg [eV] arrays in dtype dt."""
    c = lambda s: dt(s)  # constants parsed from decimal text at dt precision
    k, q, m0, h, twopi = c("1.381e-23"), c("1.602e-19"), c("9.109e-31"), c("6.626e-34"), c("6.283185308")
    eg0, alpha, beta, me, mh, mc = (c(v) for v in HOSTS[host])
    d = {name: c(dopants.get(name, "0")) for name in
         ("ND", "dED", "NA", "dEA", "ND2", "dED2", "NA2", "dEA2")}
    milli, mega, micro, one, half = c("0.001"), c("1e6"), c("1e-6"), c("1"), c("0.5")

    # Temperatures by repeated addition of the step, as the program's loop does.
    steps = np.full(T_POINTS, c(T_STEP), dtype=dt)
    steps[0] = c(T_START)
    T = np.cumsum(steps, dtype=dt)

    kT = k * T
    Eg = (eg0 - alpha * c("1e-4") * T * T / (T + beta)) * q
    Ec = Eg
    nstate = lambda m: 2 * (twopi * m * m0 * kT / (h * h)) ** c("1.5")
    Nc, Nv = nstate(me), nstate(mh)
    Ed, Ed2 = Ec - d["dED"] * milli * q, Ec - d["dED2"] * milli * q
    Ea, Ea2 = d["dEA"] * milli * q, d["dEA2"] * milli * q
    ND, ND2, NA, NA2 = (d[x] * mega for x in ("ND", "ND2", "NA", "NA2"))

    lo = np.zeros_like(T)
    hi = Eg.copy()
    with np.errstate(over="ignore", under="ignore", divide="ignore", invalid="ignore"):
        for _ in range(STEPS):
            EF = (lo + hi) * half
            p = np.exp(-EF / kT) * Nv
            n = np.exp(-(Ec - EF) / kT) * Nc * mc
            ndp = (one - one / (half * np.exp((Ed - EF) / kT) + one)) * ND
            nd2p = (one - one / (half * np.exp((Ed2 - EF) / kT) + one)) * ND2
            nam = one / (4 * np.exp((Ea - EF) / kT) + one) * NA
            na2m = one / (4 * np.exp((Ea2 - EF) / kT) + one) * NA2
            negative = (n + nam + na2m) * micro
            positive = (p + ndp + nd2p) * micro
            up = negative >= positive  # too many electrons: lower the level
            hi = np.where(up, EF, hi)
            lo = np.where(up, lo, EF)
    return T, n * micro, p * micro, EF / q, Eg / q


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--sweep", choices=sorted(SWEEPS), default="si-p")
    ap.add_argument("--dtype", choices=("float64", "longdouble"), default="float64")
    ap.add_argument("--csv", action="store_true", help="write the rows to stdout")
    args = ap.parse_args()

    dt = np.float64 if args.dtype == "float64" else np.longdouble
    host, dopants = SWEEPS[args.sweep]
    T, n, p, EF, Eg = solve(host, dopants, dt)

    if args.csv:
        out = sys.stdout
        out.write("T_K,n_cm3,p_cm3,EF_eV,Eg_eV\n")
        # float64 rows as Python floats; long double rows keep their own digits
        cols = [x.tolist() if dt is np.float64 else list(x) for x in (T, n, p, EF, Eg)]
        out.writelines(",".join(map(repr, row)) + "\n" for row in zip(*cols))
    i = int(np.argmin(np.abs(T - 300)))
    print(f"{args.sweep} {args.dtype}: {T.size} points, T={float(T[i]):.6f} K "
          f"EF={float(EF[i]):.6f} eV n={float(n[i]):.6e} p={float(p[i]):.6e} cm^-3",
          file=sys.stderr)


if __name__ == "__main__":
    main()
