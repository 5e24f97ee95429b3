#!/usr/bin/python3
"""Plots the cabinet bank's magnitude responses into PNGs, to look at by hand.

    /usr/bin/python3 scripts/plot-cabinets.py [build/resources/cabinet-bank.bin] [out-dir]

Needs python3-numpy and python3-matplotlib (Debian). Not part of the build or the tests.
"""
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

TABLES, LENGTH = 1173, 1024
MICS = ["AKGP420", "SM57", "SM58", "R122MKII"]
ENVS = ["Stand", "GRF"]
DISTS = ["Dist0", "Dist1", "Dist2"]
POSS = ["Axis", "OffL", "OffR"]
CABS = ["A1x12", "C1x10", "O1x10", "S1x8"]
SESSIONS = ["Session1", "Session2"]


def program(mic=0, env=0, dist=0, pos=0, cab=0, session=0):
    return 8 + mic + 4 * env + 8 * dist + 24 * pos + 72 * cab + 288 * session


def label(p):
    v = p - 8
    digits = []
    for names in (MICS, ENVS, DISTS, POSS, CABS, SESSIONS):
        digits.append(names[v % len(names)])
        v //= len(names)
    mic, env, dist, pos, cab, session = digits
    return f"{p} {cab} {mic} {dist} {pos} {env} {session[-1]}"


def table(bank, p, high=False):
    return bank[21 + 2 * (p - 8) + (1 if high else 0)]


def response_db(h, rate, smooth_octaves=1 / 6):
    n = 16384
    spectrum = np.abs(np.fft.rfft(h, n)) ** 2
    f = np.fft.rfftfreq(n, 1 / rate)
    if smooth_octaves:
        out = np.empty_like(spectrum)
        lo = np.searchsorted(f, f * 2 ** (-smooth_octaves / 2))
        hi = np.searchsorted(f, f * 2 ** (smooth_octaves / 2))
        c = np.concatenate([[0], np.cumsum(spectrum)])
        out = (c[np.maximum(hi, lo + 1)] - c[lo]) / np.maximum(hi - lo, 1)
        spectrum = out
    return f, 10 * np.log10(np.maximum(spectrum, 1e-20))


def plot(path, title, curves, ylim=(-45, 15)):
    fig, ax = plt.subplots(figsize=(10, 5.5))
    for name, h, rate in curves:
        f, db = response_db(h, rate)
        ax.semilogx(f[1:], db[1:], label=name, linewidth=1.2)
    ax.set_xlim(30, 22000)
    ax.set_ylim(*ylim)
    ax.grid(True, which="both", alpha=0.3)
    ax.set_xlabel("Hz")
    ax.set_ylabel("dB (1/6 octave)")
    ax.set_title(title)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=90)
    plt.close(fig)


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else "build/resources/cabinet-bank.bin"
    out = sys.argv[2] if len(sys.argv) > 2 else "build/cabinet-plots"
    os.makedirs(out, exist_ok=True)
    bank = np.fromfile(src, dtype="<f8").reshape(TABLES, LENGTH)
    lo, hi = 44100, 96000

    def rec(**kw):
        p = program(**kw)
        return (label(p), table(bank, p), lo)

    plot(f"{out}/1-cabinets.png", "Cabinets, SM57 at Dist0 on the axis, Stand",
         [rec(cab=c, mic=1) for c in range(4)])
    plot(f"{out}/2-microphones.png", "Microphones on A1x12, Dist0, Axis, Stand",
         [rec(mic=m) for m in range(4)])
    plot(f"{out}/3-distance-sm57.png", "Distance, SM57 on A1x12, Axis, Stand",
         [rec(mic=1, dist=d) for d in range(3)])
    plot(f"{out}/4-distance-ribbon.png", "Distance, R122MKII on A1x12, Axis, Stand",
         [rec(mic=3, dist=d) for d in range(3)])
    plot(f"{out}/5-positions.png", "Positions, SM57 on C1x10 at Dist0, Stand",
         [rec(mic=1, cab=1, pos=p) for p in range(3)])
    plot(f"{out}/6-environments.png", "Environments, AKGP420 on S1x8 at Dist1 and Dist2",
         [rec(mic=0, cab=3, env=e, dist=d) for d in (1, 2) for e in range(2)])
    plot(f"{out}/7-sessions.png", "Sessions, SM58 on O1x10, Dist1, OffL, GRF",
         [rec(mic=2, cab=2, dist=1, pos=1, env=1, session=s) for s in range(2)])
    p = program(mic=3, cab=2, dist=2, env=1)
    plot(f"{out}/8-rate-families.png", "Rate families: " + label(p),
         [("44.1 kHz", table(bank, p), lo), ("96 kHz", table(bank, p, True), hi)])
    plot(f"{out}/9-open-vs-closed.png", "Open back against closed, AKGP420, Dist2, Axis, Stand",
         [rec(mic=0, cab=c, dist=2) for c in range(4)])

    names = {1: "A Cab2 12in", 7: "A Cab3/7/8 10in", 11: "A Cab4 8in", 13: "A Cab5 open 10in",
             15: "A Cab6 2x12", 3: "B Cab2", 9: "B Cab3-8", 5: "C paper cap",
             17: "C aluminium cap", 19: "C felt cap"}
    plot(f"{out}/10-basic-components.png", "Basic cabinet components (44.1 kHz)",
         [(names[t], bank[t], lo) for t in (1, 7, 11, 13, 15, 3, 9, 5, 17, 19)], ylim=(-50, 15))
    pairs = [("Cab1", table(bank, 80), 17), ("Cab2", bank[1], 5), ("Cab3", bank[7], 5),
             ("Cab4", bank[11], 5), ("Cab5", bank[13], 5), ("Cab6", bank[15], 5),
             ("Cab7", bank[7], 17), ("Cab8", bank[7], 19)]
    plot(f"{out}/11-basic-cabinets.png", "Basic cabinets at the default gains, left: A + B + C",
         [(n, a + bank[b_t] + bank[c], lo) for (n, a, c), b_t in
          zip(pairs, [0, 3, 9, 9, 9, 9, 9, 9])], ylim=(-50, 15))

    fig, axes = plt.subplots(3, 1, figsize=(10, 8))
    for ax, (p, name) in zip(axes, [(program(mic=1), "Dist0"), (program(mic=1, dist=2), "Dist2"),
                                   (program(mic=3, dist=2, env=1), "Dist2 ribbon GRF")]):
        t_lo = np.arange(LENGTH) / lo * 1000
        t_hi = np.arange(LENGTH) / hi * 1000
        ax.plot(t_lo, table(bank, p), label="44.1 kHz " + label(p), linewidth=0.8)
        ax.plot(t_hi, table(bank, p, True) * hi / lo, label="96 kHz (x 96/44.1)", linewidth=0.8)
        ax.set_xlabel("ms")
        ax.legend(fontsize=8)
        ax.set_title(name)
    fig.tight_layout()
    fig.savefig(f"{out}/12-impulses.png", dpi=90)
    plt.close(fig)
    print(f"plots in {out}")


if __name__ == "__main__":
    main()
