#pragma once
// Names of the events the services raise on the bus, compared by exact equality.

namespace ZEQ::EventList {

struct Service {
    static constexpr const char* LOAD_SCENE = "Service.LOAD_SCENE";    // raised by nothing; ignored
    static constexpr const char* INIT_DONE = "Service.INIT_DONE";      // raised by nothing
    static constexpr const char* LOGIN_DONE = "Service.LOGIN_DONE";    // raised by nothing
    static constexpr const char* FIREBASE_LOADED = "Service.FIREBASE_LOADED";  // its SDK slot is never started
    // The social SDK's start-up finished, well or not: held analytics events may go out.
    static constexpr const char* FACEBOOK_LOADED = "Service.FACEBOOK_LOADED";
    // The mediation SDK is up and the first banner, interstitial and rewarded loads are asked for.
    static constexpr const char* INIT_AD_DONE = "Service.INIT_AD_DONE";
    static constexpr const char* COUNT_ONE_SEC = "Service.COUNT_ONE_SEC";  // every second of real time
    static constexpr const char* REMOTE_CONFIG_LOADED = "Service.REMOTE_CONFIG_LOADED";
    // The server-time service reported success and the retention counters were updated.
    static constexpr const char* UPDATE_TIME_SERVER = "Service.UPDATE_TIME_SERVER";
};

}  // namespace ZEQ::EventList
