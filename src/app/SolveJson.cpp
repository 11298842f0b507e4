/*
 * Runs the solver and words its result as JSON, with keys kept in the order they are added. A
 * quick search settles whether the board can be won; the search for the shortest way follows only
 * on request and after a win was found.
 */
#include "app/SolveJson.h"

namespace app {

namespace {

nlohmann::ordered_json Moves(const std::vector<MoveBallData>& moves) {
    auto list = nlohmann::ordered_json::array();
    for (const MoveBallData& m : moves) list.push_back({m.tubeStart, m.tubeDestination});
    return list;
}

}  // namespace

nlohmann::ordered_json SolveAnswer(const BoardState& board, const SolveRequest& request) {
    nlohmann::ordered_json answer = nlohmann::ordered_json::object();
    const SolveResult fast = BoardSolver::Solve(board, request.rule, request.limits);
    const SolveResult* best = &fast;
    SolveResult fewest;
    if (request.fewest && fast.status == SolveStatus::Solved) {
        // This search gets the full limits again, so both together may take twice the seconds. If
        // it finds nothing in time, the quick search's moves stay in the answer.
        fewest = BoardSolver::SolveFewest(board, request.rule, request.limits);
        if (fewest.status == SolveStatus::Solved) best = &fewest;
    }
    if (fast.status == SolveStatus::Undecided) answer["solvable"] = nullptr;
    else answer["solvable"] = fast.status == SolveStatus::Solved;
    answer["moves"] = Moves(best->moves);
    if (request.fewest) {
        if (fewest.status == SolveStatus::Solved) answer["fewest"] = fewest.moves.size();
        else answer["fewest"] = nullptr;
    }
    // A stopped second search leaves solvable true, with fewest null and its own reason here.
    if (fast.status == SolveStatus::Undecided) answer["undecided"] = fast.reason;
    else if (request.fewest && fast.status == SolveStatus::Solved && fewest.status == SolveStatus::Undecided)
        answer["undecided"] = fewest.reason;
    return answer;
}

}  // namespace app
