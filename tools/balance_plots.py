#!/usr/bin/env python3
"""Plots of `huestack balance`: reads balance.csv and pacing.csv from DIR and writes, PNG and SVG,

  fewest_moves    fewest moves along the levels, one panel per difficulty table (median, and
                  the 10th to 90th percentile of the deals)
  unsolvable      the share of deals proved unsolvable along the levels, per table
  dead_ends       the median share of random playouts that get stuck, per table
  interstitials   interstitials per hour of play for each pacing table, per difficulty table
  new_player      the first hour of a new player: interstitials so far, minute by minute

usage: balance_plots.py DIR
"""
import csv
import math
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def percentile(values, p):
    values = sorted(values)
    if not values:
        return math.nan
    k = (len(values) - 1) * p
    lo, hi = math.floor(k), math.ceil(k)
    return values[lo] + (values[hi] - values[lo]) * (k - lo)


def read_rows(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def panels(count):
    cols = min(count, 4)
    rows = math.ceil(count / cols)
    fig, axes = plt.subplots(rows, cols, figsize=(4.2 * cols, 3.2 * rows), sharex=True, sharey=True, squeeze=False)
    flat = [a for row in axes for a in row]
    for a in flat[count:]:
        a.set_visible(False)
    return fig, flat[:count]


def save(fig, out, name):
    fig.tight_layout()
    for ext in ("png", "svg"):
        fig.savefig(f"{out}/{name}.{ext}", dpi=110)
    plt.close(fig)


def pacing_label(name):
    if name == "fixed60":
        return "fixed 60 s gap"
    if name in ("v1", "v2", "v3"):
        return f"pacing {name}"
    return f"candidate {name}"


def main(out):
    rows = read_rows(f"{out}/balance.csv")
    tables = sorted({r["table"] for r in rows}, key=lambda t: int(t[1:]))
    by = defaultdict(lambda: defaultdict(list))  # table -> level -> rows
    for r in rows:
        by[r["table"]][int(r["level"])].append(r)

    fig, axes = panels(len(tables))
    for ax, table in zip(axes, tables):
        levels = sorted(by[table])
        fewest = [[int(r["fewest"]) for r in by[table][lv] if r["fewest"]] for lv in levels]
        med = [percentile(f, 0.5) for f in fewest]
        lo = [percentile(f, 0.1) for f in fewest]
        hi = [percentile(f, 0.9) for f in fewest]
        ax.fill_between(levels, lo, hi, alpha=0.3, linewidth=0, label="10th-90th percentile")
        ax.plot(levels, med, linewidth=1.2, label="median")
        ax.set_title(f"difficulty {table}")
        ax.grid(alpha=0.3)
    axes[0].set_ylabel("fewest moves")
    for ax in axes:
        ax.set_xlabel("level")
    axes[0].legend(loc="upper left", fontsize=8)
    fig.suptitle("Fewest moves to win a deal, along the levels")
    save(fig, out, "fewest_moves")

    fig, axes = panels(len(tables))
    for ax, table in zip(axes, tables):
        levels = sorted(by[table])
        share = [sum(r["solvable"] == "false" for r in by[table][lv]) / len(by[table][lv]) for lv in levels]
        undecided = [sum(r["solvable"] == "undecided" for r in by[table][lv]) / len(by[table][lv]) for lv in levels]
        ax.plot(levels, share, linewidth=1.0, label="proved unsolvable")
        if any(undecided):
            ax.plot(levels, undecided, linewidth=1.0, linestyle="--", label="undecided")
        ax.set_title(f"difficulty {table}")
        ax.set_ylim(0, max(0.2, max(share + undecided) * 1.1))
        ax.grid(alpha=0.3)
        ax.set_xlabel("level")
    axes[0].set_ylabel("share of deals")
    axes[0].legend(loc="upper left", fontsize=8)
    fig.suptitle("Deals that cannot be won, along the levels")
    save(fig, out, "unsolvable")

    fig, axes = panels(len(tables))
    for ax, table in zip(axes, tables):
        levels = sorted(by[table])
        med = [percentile([float(r["dead_end_share"]) for r in by[table][lv]], 0.5) for lv in levels]
        ax.plot(levels, med, linewidth=1.0)
        ax.set_title(f"difficulty {table}")
        ax.set_ylim(0, 1)
        ax.grid(alpha=0.3)
        ax.set_xlabel("level")
    axes[0].set_ylabel("median share of playouts stuck")
    fig.suptitle("Random playouts that reach a board with no legal move")
    save(fig, out, "dead_ends")

    pacing = read_rows(f"{out}/pacing.csv")
    series = defaultdict(lambda: defaultdict(dict))  # table -> pacing -> hour -> count
    for r in pacing:
        series[r["table"]][r["pacing"]][int(r["hour"])] = int(r["interstitials"])
    fig, axes = panels(len(tables))
    for ax, table in zip(axes, tables):
        for name in sorted(series[table]):
            hours = sorted(series[table][name])
            label = pacing_label(name)
            ax.plot(hours, [series[table][name][h] for h in hours], marker="o", markersize=3, label=label)
        ax.set_title(f"difficulty {table}")
        ax.grid(alpha=0.3)
        ax.set_xlabel("hour of play")
    axes[0].set_ylabel("interstitials in the hour")
    axes[0].legend(fontsize=8)
    fig.suptitle("Interstitials a player sees per hour (2 s a move, 1.5 x the fewest moves)")
    save(fig, out, "interstitials")

    times = defaultdict(lambda: defaultdict(list))  # table -> pacing -> seconds of each interstitial
    for r in read_rows(f"{out}/interstitials.csv"):
        times[r["table"]][r["pacing"]].append(float(r["seconds"]))
    fig, axes = panels(len(tables))
    for ax, table in zip(axes, tables):
        for name in sorted(times[table]):
            minutes = [t / 60.0 for t in times[table][name] if t <= 3600.0]
            ax.step([0.0] + minutes + [60.0], list(range(len(minutes) + 1)) + [len(minutes)], where="post",
                    label=pacing_label(name))
        ax.set_title(f"difficulty {table}")
        ax.set_xlim(0, 60)
        ax.grid(alpha=0.3)
        ax.set_xlabel("minutes of play")
    axes[0].set_ylabel("interstitials so far")
    axes[0].legend(fontsize=8)
    fig.suptitle("A new player's first hour: interstitials seen so far")
    save(fig, out, "new_player")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
