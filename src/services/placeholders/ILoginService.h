#pragma once
// Player login with a name and a country. Callbacks get whether the call succeeded.

#include <functional>
#include <string>

namespace ZEQ {

struct UserInfo {
    std::string fb_id;
    std::string name;
};

class ILoginService {
public:
    virtual ~ILoginService() = default;

    virtual void Login(const std::string& inputName, std::function<void(bool)> callback, bool isOldNick) = 0;
    virtual void IsHaveServerName(std::function<void(bool)> callback) = 0;
    virtual std::string GetUserId() = 0;
    virtual bool IsLoggedIn() = 0;
    virtual std::string GetUserName() = 0;
    virtual void SubmitName(const std::string& name, std::function<void(bool)> callback) = 0;
    virtual void SubmitCountry(const std::string& countryCode) = 0;
    virtual bool IsSubmitCountry() = 0;
    virtual std::string GetCountry() = 0;
    virtual void LogOut() = 0;
};

}  // namespace ZEQ
