#pragma once
// huestack balance: how hard the difficulty tables make the levels, and how often the pacing
// tables show interstitials, for a designer to read before changing a table.
//
//   huestack balance [--levels A..B] [--deals K] [--tables all|v0,v2,...] [--seconds-per-move S]
//                    [--seconds-per-deal S | --nodes-per-deal N] [--shard K/N] [--jobs N]
//                    [--assets DIR] [--pacing NAME=FILE]... [--no-plots] --out DIR
//   huestack balance --merge DIR... [--seconds-per-move S] [--assets DIR] [--pacing NAME=FILE]...
//                    [--no-plots] --out DIR
//
// Each level of A..B (1..300) is dealt K times (20) for each difficulty table, with seeds 1..K
// seeding every random source as `--seed` does, as the game deals it (the tutorial records for
// the tutorial levels). Each deal is solved for its fewest moves and played out 100 times at
// random. Written to DIR:
//
//   balance.csv  level,table,seed,colours,tubes,fewest,branching,dead_end_share,solvable
//                fewest: empty unless solved; branching: the mean number of legal moves along the
//                fewest-moves path; dead_end_share: the share of 100 random legal playouts that
//                reach a board with no legal move before a win; solvable: true, false, or
//                undecided when a cap ran out
//   pacing.csv   pacing,table,hour,interstitials  a player who spends S seconds (2) a move and
//                makes 1.5 times the median fewest moves of each level, from level 1 on, under
//                each pacing table (and the fixed 60 s gap), with the difficulty table `table`
//
// and then the plots (tools/balance_plots.py, matplotlib), PNG and SVG, unless --no-plots.
// A deal depends only on its seed and colour count, so levels of one colour count share their
// deals; each distinct deal is solved once, and its playouts are seeded from the deal itself.
//
// Split over machines: `--shard K/N` (K from 0) deals the K-th of N contiguous parts of A..B and
// writes only its balance.csv rows and a shard.json of the run's settings; its searches stop at
// N states (--nodes-per-deal, 2,000,000 by default) instead of a time, so a shard's answers do
// not depend on the machine. `--merge` joins the shards' folders (any order, each once), writes
// balance.csv in a single run's order, simulates the player over the joined rows and plots: the
// same files as one run with the same --nodes-per-deal. Returns 0, or 2 with the reason on `err`.

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

int RunBalanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
