#pragma once
// The best-score keeper the hub binds: one integer per board id in the secure store, compared
// with the leaderboard's score for the board. A better server score is taken over locally.

#include <memory>

#include "framework/storage/IDataService.h"
#include "services/placeholders/ILeaderBoardService.h"
#include "services/placeholders/IScoreService.h"

namespace ZEQ {

class ScoreModule final : public IScoreService {
public:
    ScoreModule(std::shared_ptr<IDataService> data, std::shared_ptr<ILeaderBoardService> leaderBoard)
        : dataService(std::move(data)), leaderBoardService(std::move(leaderBoard)) {}

    int GetBestHighScore(const std::string& leaderBoardID) override;
    int GetBestHighScore(const std::string& leaderBoardID, bool& isServerScore) override;
    int GetBestLowScore(const std::string& leaderBoardID) override;
    // A server score of at least 1 wins when there is no local one yet, or it is lower.
    int GetBestLowScore(const std::string& leaderBoardID, bool& isServerScore) override;
    bool SetNewBestHighScore(int score, const std::string& leaderBoardID) override;
    bool SetNewBestLowScore(int score, const std::string& leaderBoardID) override;
    bool SubmitBestHighScore(const std::string& leaderBoardID, Callback callback) override;
    bool SubmitBestLowScore(const std::string& leaderBoardID, Callback callback) override;
    bool SubmitBestHighScore2(const std::string& boardId, const std::string& boardId2, Callback callback) override;
    int GetLocalScore(const std::string& leaderBoardID) override;
    int GetServerScore(const std::string& leaderBoardID, int defaultValue) override;

    std::shared_ptr<IDataService> dataService;
    std::shared_ptr<ILeaderBoardService> leaderBoardService;
};

}  // namespace ZEQ
