#pragma once
// Local stand-in for the social SDK's app-event analytics. It starts up the way the real one
// does, on a worker thread that finishes some time later, and then logs app events; each event
// is appended as one JSON line to <data folder>/analytics/social.jsonl:
//
//   {"time":"2024-05-01T12:00:00.123Z","event":"play_level","valueToSum":3,"parameters":{"level":3}}
//
// ("valueToSum" is null for an event logged without a value.)
//
//   Instance()                the process-wide SDK the game talks to
//   Init(onInitComplete)      starts up; the handler runs on the main thread, through the
//                             main-thread dispatcher, once start-up has finished, whatever its
//                             outcome (IsInitialized() tells). Called while already initialised:
//                             the handler is handed over at once. Called while starting: the
//                             handler joins the pending start-up.
//   IsInitialized()           start-up finished with success (safe from any thread)
//   ActivateApp()             logs the activation app event (fb_mobile_activate_app)
//   LogAppEvent(name, value, parameters)
//                             logs one app event; before start-up it is refused with an error
//   LoggedEvents()            what was logged this run, in order (main thread)
//
// Settings of the stand-in (take effect at the next Init): SetStartupDelay, SetStartupSucceeds,
// SetClock (SdkClock.h; the wall clock unless set), SetDataFolder (nothing is written to disk
// until it is set).
// On the wall clock the worker waits the delay out by itself. On a stepped clock (the headless
// driver's) it waits to be released: Update(), the hub's per-frame step, releases it at the frame
// the delay has passed on the clock and waits for the worker to hand its handlers to the
// dispatcher, so they run at the same frame every run (a delay of 0 is released inside Init).
// WaitForStartup(cap) blocks until a running start-up has finished, for tests; on a stepped
// clock only Update ends one.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdk/AppEventParameters.h"
#include "platform/sdk/JsonLinesFile.h"
#include "platform/sdk/SdkClock.h"

namespace Platform::Sdk {

struct AppEventRecord {
    std::string name;
    std::optional<float> valueToSum;
    AppEventParameters parameters;

    bool operator==(const AppEventRecord&) const = default;
};

class SocialAnalyticsSdk {
public:
    static constexpr const char* EVENTS_FILE = "social.jsonl";
    static constexpr const char* ACTIVATE_APP_EVENT = "fb_mobile_activate_app";
    static constexpr double DEFAULT_STARTUP_DELAY_SECONDS = 0.25;

    using InitCallback = std::function<void()>;

    static SocialAnalyticsSdk& Instance();

    SocialAnalyticsSdk();
    ~SocialAnalyticsSdk();  // stops a running start-up; its handlers are never called
    SocialAnalyticsSdk(const SocialAnalyticsSdk&) = delete;
    SocialAnalyticsSdk& operator=(const SocialAnalyticsSdk&) = delete;

    void SetDataFolder(std::optional<std::filesystem::path> dataFolder);
    std::optional<std::filesystem::path> EventsFile() const { return m_File.FilePath(); }
    void SetStartupDelay(double seconds);  // negative counts as 0
    void SetStartupSucceeds(bool succeeds);
    void SetClock(std::shared_ptr<const SdkClock> clock);  // empty: the wall clock
    void Update();  // main thread, once a frame

    void Init(InitCallback onInitComplete);
    bool IsInitialized() const { return m_Initialized.load(); }
    // True when a start-up has finished (its handlers are posted) within the cap.
    bool WaitForStartup(std::chrono::milliseconds cap) const;

    void ActivateApp();
    void LogAppEvent(std::string_view name, std::optional<float> valueToSum = std::nullopt,
                     const AppEventParameters& parameters = {});
    const std::vector<AppEventRecord>& LoggedEvents() const { return m_Logged; }

    void Reset();  // back to a fresh SDK; test-only, through ResetProcessState

private:
    enum class Phase { Idle, Starting, Done };

    void StopWorker();
    // Without a delay the worker waits to be released (a stepped clock).
    void RunStartup(std::optional<std::chrono::duration<double>> delay, bool succeeds,
                    std::shared_ptr<std::atomic<bool>> live);
    void Record(AppEventRecord record);

    // Start-up state, shared with the worker.
    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_Changed;
    Phase m_Phase = Phase::Idle;
    bool m_StopRequested = false;
    bool m_Released = false;  // a start-up on a stepped clock may finish
    std::vector<InitCallback> m_Pending;
    std::atomic<bool> m_Initialized{false};
    // Cleared by Reset, so a completion still queued in the dispatcher from an earlier run is dropped.
    std::shared_ptr<std::atomic<bool>> m_Live;
    std::thread m_Worker;

    // Main thread only.
    double m_StartupDelay = DEFAULT_STARTUP_DELAY_SECONDS;
    bool m_StartupSucceeds = true;
    std::shared_ptr<const SdkClock> m_Clock = SharedWallClock();
    std::optional<double> m_ReleaseAt;  // on the clock, while a stepped start-up waits
    JsonLinesFile m_File;
    std::vector<AppEventRecord> m_Logged;
};

}  // namespace Platform::Sdk
