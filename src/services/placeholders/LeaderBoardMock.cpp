/*
 * Keeps scores in a map from board id to the last submitted value. A submission overwrites without
 * comparing, then answers the callback before it returns, so a read inside the callback already
 * sees the new score.
 */
#include "services/placeholders/LeaderBoardMock.h"

namespace ZEQ {

int LeaderBoardMock::GetPlayerScore(const std::string& leaderBoardID, int defaultValue) {
    const auto it = data.find(leaderBoardID);
    return it == data.end() ? defaultValue : it->second;
}

void LeaderBoardMock::SubmitPlayerScore(const std::string& leaderBoardID, int value, Callback callback) {
    data[leaderBoardID] = value;
    Answer(callback);
}

void LeaderBoardMock::SubmitPlayerScore(const std::string& boardId1, int value1, const std::string& boardId2,
                                        int value2, Callback callback) {
    data[boardId1] = value1;
    data[boardId2] = value2;
    Answer(callback);
}

}  // namespace ZEQ
