#pragma once
// The login the hub binds: always logged in as "Cheater".

#include "services/placeholders/ILoginService.h"

namespace ZEQ {

// *Mock: named as the editor's stand-ins are (a service that stays on the machine), not a test double.
class LoginMock final : public ILoginService {
public:
    static constexpr const char* USER = "Cheater";

    void Login(const std::string&, std::function<void(bool)> callback, bool) override { Answer(callback, true); }
    void IsHaveServerName(std::function<void(bool)> callback) override { Answer(callback, false); }
    std::string GetUserId() override { return USER; }
    bool IsLoggedIn() override { return true; }
    std::string GetUserName() override { return USER; }
    void SubmitName(const std::string&, std::function<void(bool)> callback) override { Answer(callback, true); }
    void SubmitCountry(const std::string&) override {}
    bool IsSubmitCountry() override { return true; }
    std::string GetCountry() override { return {}; }
    void LogOut() override {}

private:
    static void Answer(const std::function<void(bool)>& callback, bool result) {
        if (callback) callback(result);
    }
};

}  // namespace ZEQ
