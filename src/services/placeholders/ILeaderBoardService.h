/*
 * Declares a leaderboard service and the views it hands results to. A caller asks the service to
 * fetch, submit or show scores for boards named by string ids; to show them, it passes in a view,
 * which receives either whole tables or one player's rank. One-board and two-board calls are told
 * apart by their arguments and by the view type they take.
 */
#pragma once
// Online leaderboards, and the two views a leaderboard screen would implement (this game has
// none). Callbacks get whether the call succeeded.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace ZEQ {

// Both values start at 0, so a default-made entry is a valid pair of zeros.
struct Score2 {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Keyed by user id.
class ILeaderBoardView {
public:
    virtual ~ILeaderBoardView() = default;
    // The four maps share their keys, so one user's row is joined by looking the id up in each.
    // They iterate in id order, not score order, so a ranked list has to be sorted by the view.
    // They arrive by reference: copy whatever must outlast the call.
    virtual void Show(const std::string& boardId, const std::map<std::string, int>& scores,
                      const std::map<std::string, std::string>& names,
                      const std::map<std::string, std::string>& countries, const std::map<std::string, bool>& vips) = 0;
    virtual void ShowRank(const std::string& boardId, const std::string& userId, int rank, int score,
                          const std::string& country) = 0;
};

// Not derived from ILeaderBoardView, so neither kind of view can be passed where the other is
// expected.
class ILeaderBoardView2 {
public:
    virtual ~ILeaderBoardView2() = default;
    virtual void Show(const std::string& boardId, const std::string& boardId2,
                      const std::map<std::string, Score2>& scores, const std::map<std::string, std::string>& names,
                      const std::map<std::string, std::string>& countries, const std::map<std::string, bool>& vips) = 0;
    virtual void ShowRank2(const std::string& boardId, const std::string& boardId2, const std::string& userId, int rank,
                           int score1, int score2, const std::string& country) = 0;
};

class ILeaderBoardService {
public:
    using Callback = std::function<void(bool)>;
    virtual ~ILeaderBoardService() = default;

    virtual void ConnectService(Callback callback) = 0;
    virtual int GetPlayerScore(const std::string& leaderBoardID, int defaultValue) = 0;
    // The callback carries only success or failure, never the score; GetPlayerScore is the member
    // that returns one.
    virtual void RequestPlayerScore(const std::string& boardId, Callback callback) = 0;
    virtual void RequestPlayerScore(const std::string& boardId1, const std::string& boardId2, Callback callback) = 0;
    virtual void RequestPlayerScoreEvent(const std::string& tableScoreName, const std::string& boardId,
                                         Callback callback) = 0;
    virtual void SubmitPlayerScore(const std::string& leaderBoardID, int value, Callback callback) = 0;
    // The table name comes before the board id here but last in ShowLeaderBoard. Both are strings,
    // so swapping them still compiles.
    virtual void SubmitPlayerScore(const std::string& tableScoreName, const std::string& leaderBoardID, int value,
                                   Callback callback) = 0;
    virtual void SubmitPlayerScore(const std::string& boardId1, int value1, const std::string& boardId2, int value2,
                                   Callback callback) = 0;
    virtual void ShowLeaderBoard() = 0;
    virtual void ShowLeaderBoard(const std::string& boardId, ILeaderBoardView* view) = 0;
    virtual void ShowLeaderBoard(const std::string& boardId, ILeaderBoardView* view, const std::string& tableScoreName) = 0;
    virtual void ShowLeaderBoard(const std::string& boardId1, const std::string& boardId2, ILeaderBoardView2* view) = 0;
    virtual std::string GetLastResult() = 0;
    virtual void ShowLeaderBoardCache(const std::string& boardId1, const std::string& boardId2,
                                      const std::string& cacheTop, const std::string& cacheRank,
                                      ILeaderBoardView2* view) = 0;
    virtual void ShowLeaderBoardCache(const std::string& boardId, const std::string& cacheTop,
                                      const std::string& cacheRank, ILeaderBoardView* view) = 0;
    virtual void SetIsCache(bool isCache) = 0;
};

}  // namespace ZEQ
