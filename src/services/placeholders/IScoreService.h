#pragma once
// Best scores per board: the local one in the secure store, the server one on the leaderboard.
// High scores: higher is better. Low scores: lower is better, and 0 means none yet.

#include <functional>
#include <string>

namespace ZEQ {

class IScoreService {
public:
    using Callback = std::function<void(bool)>;
    virtual ~IScoreService() = default;

    virtual int GetBestHighScore(const std::string& leaderBoardID) = 0;
    virtual int GetBestHighScore(const std::string& leaderBoardID, bool& isServerScore) = 0;
    virtual int GetBestLowScore(const std::string& leaderBoardID) = 0;
    virtual int GetBestLowScore(const std::string& leaderBoardID, bool& isServerScore) = 0;
    virtual bool SetNewBestHighScore(int score, const std::string& leaderBoardID) = 0;
    virtual bool SetNewBestLowScore(int score, const std::string& leaderBoardID) = 0;
    virtual bool SubmitBestHighScore(const std::string& leaderBoardID, Callback callback) = 0;
    virtual bool SubmitBestLowScore(const std::string& leaderBoardID, Callback callback) = 0;
    virtual bool SubmitBestHighScore2(const std::string& boardId, const std::string& boardId2, Callback callback) = 0;
    virtual int GetLocalScore(const std::string& leaderBoardID) = 0;
    virtual int GetServerScore(const std::string& leaderBoardID, int defaultValue) = 0;
};

}  // namespace ZEQ
