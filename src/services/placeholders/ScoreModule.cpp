/*
 * Keeps the local best score per board in step with the leaderboard. The GetBest methods compare
 * the two and store a better server score locally; the SetNewBest methods build on them to decide
 * whether a score is a record. The Submit methods send what is stored locally, so a new score has
 * to be saved with SetNewBest before it can be submitted.
 */
#include "services/placeholders/ScoreModule.h"

namespace ZEQ {

namespace {

// Tells the callback and returns false, so a submit method can turn down a request in a single
// return statement.
bool Refuse(const IScoreService::Callback& callback) {
    if (callback) callback(false);
    return false;
}

}  // namespace

// A board without a stored score reads as 0, which the low-score methods treat as "none".
int ScoreModule::GetLocalScore(const std::string& leaderBoardID) { return dataService->GetInt(leaderBoardID, 0); }

int ScoreModule::GetServerScore(const std::string& leaderBoardID, int defaultValue) {
    return leaderBoardService->GetPlayerScore(leaderBoardID, defaultValue);
}

int ScoreModule::GetBestHighScore(const std::string& leaderBoardID) {
    bool isServerScore = false;
    return GetBestHighScore(leaderBoardID, isServerScore);
}

int ScoreModule::GetBestHighScore(const std::string& leaderBoardID, bool& isServerScore) {
    const int local = GetLocalScore(leaderBoardID);
    const int server = GetServerScore(leaderBoardID, 0);
    // A tie counts as local and writes nothing. With local 80 and server 120 the flag is true, and
    // 120 is stored and returned.
    isServerScore = server > local;
    if (!isServerScore) return local;
    dataService->SetInt(leaderBoardID, server);
    return server;
}

int ScoreModule::GetBestLowScore(const std::string& leaderBoardID) {
    bool isServerScore = false;
    return GetBestLowScore(leaderBoardID, isServerScore);
}

int ScoreModule::GetBestLowScore(const std::string& leaderBoardID, bool& isServerScore) {
    const int local = GetLocalScore(leaderBoardID);
    const int server = GetServerScore(leaderBoardID, 0);
    // 0 means "none": a local 0 must not hide a real server score.
    isServerScore = server >= 1 && (local <= 0 || local > server);
    if (!isServerScore) return local;
    dataService->SetInt(leaderBoardID, server);
    return server;
}

bool ScoreModule::SetNewBestHighScore(int score, const std::string& leaderBoardID) {
    // The lookup may itself store a better server score, so even a call that returns false can
    // change the local value.
    if (score <= GetBestHighScore(leaderBoardID)) return false;
    dataService->SetInt(leaderBoardID, score);
    return true;
}

bool ScoreModule::SetNewBestLowScore(int score, const std::string& leaderBoardID) {
    // Scores below 1 are refused because 0 stands for "none". With no best yet, a score from 1 up
    // is accepted; with a best of 30, 29 is a record and 30 is not.
    if (score < 1) return false;
    const int best = GetBestLowScore(leaderBoardID);
    if (best > 0 && best <= score) return false;
    dataService->SetInt(leaderBoardID, score);
    return true;
}

bool ScoreModule::SubmitBestHighScore(const std::string& leaderBoardID, Callback callback) {
    const int local = GetLocalScore(leaderBoardID);
    if (local <= GetServerScore(leaderBoardID, 0)) return Refuse(callback);
    leaderBoardService->SubmitPlayerScore(leaderBoardID, local, std::move(callback));
    return true;
}

bool ScoreModule::SubmitBestLowScore(const std::string& leaderBoardID, Callback callback) {
    const int local = GetLocalScore(leaderBoardID);
    const int server = GetServerScore(leaderBoardID, 0);
    // Sent only if there is a real local score and the server has none or a higher one.
    if (local < 1 || (server > 0 && local >= server)) return Refuse(callback);
    leaderBoardService->SubmitPlayerScore(leaderBoardID, local, std::move(callback));
    return true;
}

bool ScoreModule::SubmitBestHighScore2(const std::string& boardId, const std::string& boardId2, Callback callback) {
    const int local1 = GetLocalScore(boardId);
    const int local2 = GetLocalScore(boardId2);
    // One improved board is enough to send both: local 90 and 10 against server 80 and 10 submits
    // the pair.
    if (local1 <= GetServerScore(boardId, 0) && local2 <= GetServerScore(boardId2, 0)) return Refuse(callback);
    leaderBoardService->SubmitPlayerScore(boardId, local1, boardId2, local2, std::move(callback));
    return true;
}

}  // namespace ZEQ
