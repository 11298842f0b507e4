#pragma once
// The leaderboard the hub binds: scores submitted with one or two boards are kept in memory for
// the life of the hub and read back; everything else does nothing and never calls back.

#include <map>

#include "services/placeholders/ILeaderBoardService.h"

namespace ZEQ {

// *Mock: named as the editor's stand-ins are (a service that stays on the machine), not a test double.
class LeaderBoardMock final : public ILeaderBoardService {
public:
    void ConnectService(Callback callback) override { Answer(callback); }
    int GetPlayerScore(const std::string& leaderBoardID, int defaultValue) override;
    void RequestPlayerScore(const std::string&, Callback) override {}
    void RequestPlayerScore(const std::string&, const std::string&, Callback) override {}
    void RequestPlayerScoreEvent(const std::string&, const std::string&, Callback) override {}
    void SubmitPlayerScore(const std::string& leaderBoardID, int value, Callback callback) override;
    void SubmitPlayerScore(const std::string&, const std::string&, int, Callback) override {}
    void SubmitPlayerScore(const std::string& boardId1, int value1, const std::string& boardId2, int value2,
                           Callback callback) override;
    void ShowLeaderBoard() override {}
    void ShowLeaderBoard(const std::string&, ILeaderBoardView*) override {}
    void ShowLeaderBoard(const std::string&, ILeaderBoardView*, const std::string&) override {}
    void ShowLeaderBoard(const std::string&, const std::string&, ILeaderBoardView2*) override {}
    std::string GetLastResult() override { return {}; }
    void ShowLeaderBoardCache(const std::string&, const std::string&, const std::string&, const std::string&,
                              ILeaderBoardView2*) override {}
    void ShowLeaderBoardCache(const std::string&, const std::string&, const std::string&, ILeaderBoardView*) override {}
    void SetIsCache(bool) override {}

private:
    static void Answer(const Callback& callback) {
        if (callback) callback(true);
    }

    std::map<std::string, int> data;  // board id -> score
};

}  // namespace ZEQ
