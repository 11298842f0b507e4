#pragma once
// Local stand-in for the social SDK's app-event analytics. It starts up the way the real one
// does, on a worker thread that finishes some time later, and then logs app events; each event
// is appended as one JSON line to <data folder>/analytics/social.jsonl:
//
//   {"time":"2024-05-01T12:00:00.123Z","event":"play_level","valueToSum":3,"parameters":{"level":3}}
//
// ("valueToSum" is null for an event logged without a value.)
//
// Sections: the stand-in's own settings (take effect at the next Init) - start-up - app events.
//
// On the wall clock (the default) the worker waits the start-up delay out by itself. On a
// stepped clock (SdkClock.h; the headless driver's) it waits to be released: Update(), the hub's
// per-frame step, releases it at the frame the delay has passed on the clock and waits for the
// worker to hand its handlers to the dispatcher, so they run at the same frame every run (a delay
// of 0 is released inside Init).
//
// What of the real social SDK it covers:
//  Implemented
//   [x] initialisation on a worker thread with its completion handler on the main thread
//   [x] activate-app event (fb_mobile_activate_app)
//   [x] app events with an optional value to sum and parameters
//  Missing
//   [ ] login, sharing, app links, game requests, graph requests
//   [ ] automatic events, advertiser id collection, data processing options, user data
//   [ ] purchase logging, flushing behaviour, the event batching of the real SDK
//   [ ] any network traffic: events go only to the local file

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
#include "platform/scene/History.h"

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

    static SocialAnalyticsSdk& Instance();  // the process-wide SDK the game talks to

    SocialAnalyticsSdk();
    ~SocialAnalyticsSdk();  // stops a running start-up; its handlers are never called
    SocialAnalyticsSdk(const SocialAnalyticsSdk&) = delete;
    SocialAnalyticsSdk& operator=(const SocialAnalyticsSdk&) = delete;

    // ---- the stand-in's settings ---------------------------------------------------------------
    void SetDataFolder(std::optional<std::filesystem::path> dataFolder);  // nothing is written until set
    std::optional<std::filesystem::path> EventsFile() const { return m_File.FilePath(); }
    void SetStartupDelay(double seconds);    // how long the worker takes; negative counts as 0
    void SetStartupSucceeds(bool succeeds);  // the outcome of the next start-up
    void SetClock(std::shared_ptr<const SdkClock> clock);  // the delay's clock; empty: the wall clock

    // ---- start-up ------------------------------------------------------------------------------
    // Starts up; the handler runs on the main thread, through the main-thread dispatcher, once
    // start-up has finished, whatever its outcome (IsInitialized() tells). Called while already
    // initialised: the handler is handed over at once. Called while starting: the handler joins
    // the pending start-up.
    void Init(InitCallback onInitComplete);
    bool IsInitialized() const { return m_Initialized.load(); }  // finished with success (any thread)
    // Blocks until a running start-up has finished (its handlers are posted) within the cap, for
    // tests; on a stepped clock only Update ends one.
    bool WaitForStartup(std::chrono::milliseconds cap) const;
    void Update();  // the per-frame step on the main thread: releases a stepped start-up when due

    // ---- app events ----------------------------------------------------------------------------
    void ActivateApp();  // logs the activation app event (ACTIVATE_APP_EVENT)
    // Logs one app event; before start-up it is refused with an error.
    void LogAppEvent(std::string_view name, std::optional<float> valueToSum = std::nullopt,
                     const AppEventParameters& parameters = {});
    // This run, in order: the newest events, and a count of the older ones let go.
    const Engine::History<AppEventRecord>& LoggedEvents() const { return m_Logged; }

    void Reset();  // back to a fresh SDK; test-only, through ResetProcessState

private:
    enum class Phase { Idle, Starting, Done };

    void StopWorker();
    // Without a delay the worker waits to be released (a stepped clock).
    void RunStartup(std::optional<std::chrono::duration<double>> delay, bool succeeds,
                    const std::shared_ptr<std::atomic<bool>>& live);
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
    Engine::History<AppEventRecord> m_Logged;
};

}  // namespace Platform::Sdk
