#pragma once
// huestack solve: the solver from the command line, without the game or a window.
//
//   huestack solve [--fewest] [--no-rule] [--bonus] [--seconds S] [--memory MIB] < LEVEL
//
// reads one level from standard input, either a level record as JSON
// ({"numberTube":4,"ballToRemove":1,"tubeData":[{"balls":[0,1]}]}) or the developer level text
// ("0,1,1,0, 1,0,0,1": every four colour ids one tube, the last of the four on top, plus two
// empty tubes), loads it into a board as the scene builds it (the bonus tube shown with
// --bonus) and prints one line of JSON:
//
//   {"solvable":true,"moves":[[0,2],[1,0],...]}                 a way to win as [from, to] tube indices
//   {"solvable":true,"moves":[...],"fewest":31}                  with --fewest: the shortest way and its length
//   {"solvable":false,"moves":[]}                                no sequence of moves wins (proved)
//   {"solvable":null,"moves":[],"undecided":"time"}              a cap ran out ("time" or "memory")
//
// The colour rule holds unless --no-rule. Each search is capped at S seconds (10) and MIB MiB
// (512). Returns 0 with an answer, 2 with the reason on `err` for a level or arguments it cannot use.

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

int RunSolveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace app
