/*
 * Runs a simulated SDK start-up on a worker thread, then records app events to a JSON-lines file
 * and an in-memory history. Init queues a handler and starts the worker; RunStartup waits for its
 * delay or for Update's release, publishes the outcome and posts the handlers to the main-thread
 * dispatcher. m_Mutex and m_Changed carry the phase, stop and release flags between the two
 * threads. ActivateApp and LogAppEvent reach Record only after a successful start-up.
 */
#include "platform/sdk/SocialAnalyticsSdk.h"

#include "platform/dispatch/MainThreadDispatcher.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"

namespace Platform::Sdk {

namespace {

const bool s_Registered = Engine::RegisterProcessReset([] { SocialAnalyticsSdk::Instance().Reset(); });

constexpr const char* OWNER = "Social SDK";

// The flag is tested when the callback runs, not when it is posted, and the shared pointer keeps
// it readable after the SDK object is gone.
std::function<void()> Guarded(std::shared_ptr<std::atomic<bool>> live,
                              SocialAnalyticsSdk::InitCallback callback) {
    return [live = std::move(live), callback = std::move(callback)] {
        if (live->load() && callback) callback();
    };
}

}  // namespace

SocialAnalyticsSdk& SocialAnalyticsSdk::Instance() {
    static SocialAnalyticsSdk sdk;
    return sdk;
}

SocialAnalyticsSdk::SocialAnalyticsSdk()
    : m_Live(std::make_shared<std::atomic<bool>>(true)), m_File(OWNER, EVENTS_FILE) {}

// The join must come before the members are destroyed, because the worker uses the mutex, the
// condition variable and m_Pending.
SocialAnalyticsSdk::~SocialAnalyticsSdk() {
    m_Live->store(false);
    StopWorker();
}

void SocialAnalyticsSdk::SetDataFolder(std::optional<std::filesystem::path> dataFolder) {
    m_File.SetDataFolder(std::move(dataFolder));
}

void SocialAnalyticsSdk::SetStartupDelay(double seconds) {
    // Written as a test for greater than zero, so a NaN becomes 0 too.
    m_StartupDelay = seconds > 0.0 ? seconds : 0.0;
}

void SocialAnalyticsSdk::SetStartupSucceeds(bool succeeds) {
    m_StartupSucceeds = succeeds;
}

void SocialAnalyticsSdk::SetClock(std::shared_ptr<const SdkClock> clock) {
    m_Clock = clock ? std::move(clock) : SharedWallClock();
}

void SocialAnalyticsSdk::Init(InitCallback onInitComplete) {
    std::unique_lock lock(m_Mutex);
    // The worker empties m_Pending and sets Done under this same lock, so a handler added here
    // cannot miss the hand-over.
    if (m_Phase == Phase::Starting) {
        Engine::Log::Message(std::string(OWNER) +
                             ": Init while starting, the handler waits for the start-up");
        if (onInitComplete) m_Pending.push_back(std::move(onInitComplete));
        return;
    }
    if (m_Initialized.load()) {
        lock.unlock();
        Engine::Log::Message(std::string(OWNER) + ": Init when already initialised");
        MainThreadDispatcher::Instance().Post(Guarded(m_Live, std::move(onInitComplete)));
        return;
    }
    // StopWorker takes m_Mutex itself, so it must be free here. The join is also needed before
    // m_Worker is assigned below: assigning over a joinable std::thread terminates the program.
    lock.unlock();
    StopWorker();  // an earlier start-up that failed has finished; collect its thread

    lock.lock();
    m_Phase = Phase::Starting;
    // StopWorker left this true; uncleared, the new worker would return at once and the phase
    // would stay Starting.
    m_StopRequested = false;
    m_Released = false;
    if (onInitComplete) m_Pending.push_back(std::move(onInitComplete));
    Engine::Log::Message(std::string(OWNER) + ": starting");
    std::optional<std::chrono::duration<double>> delay;
    // With the stepped clock at 10.0 and a delay of 0.25, Update releases the worker once the
    // clock reaches 10.25; delay stays empty, which tells the worker to wait for that.
    if (m_Clock->Stepped()) m_ReleaseAt = m_Clock->Seconds() + m_StartupDelay;
    else delay = std::chrono::duration<double>(m_StartupDelay);
    // The settings go in as copies, so the worker never reads the main-thread-only fields.
    m_Worker = std::thread(&SocialAnalyticsSdk::RunStartup, this, delay, m_StartupSucceeds, m_Live);
    lock.unlock();
    Update();  // a start-up without delay on a stepped clock is due now
}

void SocialAnalyticsSdk::Update() {
    if (!m_ReleaseAt || !Reached(m_Clock->Seconds(), *m_ReleaseAt)) return;
    m_ReleaseAt.reset();
    std::unique_lock lock(m_Mutex);
    if (m_Phase != Phase::Starting) return;
    m_Released = true;
    m_Changed.notify_all();
    // The worker's part is quick; waiting for it keeps its answers at this frame on every run.
    m_Changed.wait(lock, [&] { return m_Phase == Phase::Done || m_StopRequested; });
}

void SocialAnalyticsSdk::RunStartup(std::optional<std::chrono::duration<double>> delay, bool succeeds,
                                    const std::shared_ptr<std::atomic<bool>>& live) {
    std::unique_lock lock(m_Mutex);
    if (delay) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(*delay);
        m_Changed.wait_until(lock, deadline, [&] { return m_StopRequested; });
    } else {
        m_Changed.wait(lock, [&] { return m_StopRequested || m_Released; });
    }
    // Leaves the phase at Starting and the handlers unposted; Reset clears both.
    if (m_StopRequested) return;

    // Stored before the handlers are posted, so they see the outcome through IsInitialized().
    m_Initialized.store(succeeds);
    // Posting under the start-up lock is safe: the dispatcher runs nothing of ours under its own.
    auto& dispatcher = MainThreadDispatcher::Instance();
    for (auto& callback : m_Pending) dispatcher.Post(Guarded(live, std::move(callback)));
    m_Pending.clear();
    m_Phase = Phase::Done;
    m_Changed.notify_all();
}

bool SocialAnalyticsSdk::WaitForStartup(std::chrono::milliseconds cap) const {
    std::unique_lock lock(m_Mutex);
    // False when the cap runs out, as it does if Init was never called.
    return m_Changed.wait_for(lock, cap, [&] { return m_Phase == Phase::Done; });
}

void SocialAnalyticsSdk::StopWorker() {
    {
        std::lock_guard lock(m_Mutex);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep. The lock is dropped before the join, since the worker needs it to wake.
        m_StopRequested = true;
    }
    m_Changed.notify_all();
    if (m_Worker.joinable()) m_Worker.join();
}

void SocialAnalyticsSdk::ActivateApp() {
    if (!IsInitialized()) {
        Engine::Log::Error(std::string(OWNER) + ": ActivateApp before the SDK is initialised, ignored");
        return;
    }
    Record({ACTIVATE_APP_EVENT, std::nullopt, {}});
}

void SocialAnalyticsSdk::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                                     const AppEventParameters& parameters) {
    if (!IsInitialized()) {
        Engine::Log::Error(std::string(OWNER) + ": LogAppEvent before the SDK is initialised, " +
                           std::string(name) + " dropped");
        return;
    }
    if (name.empty()) {
        Engine::Log::Error(std::string(OWNER) + ": LogAppEvent without a name, dropped");
        return;
    }
    Record({std::string(name), valueToSum, parameters});
}

void SocialAnalyticsSdk::Record(AppEventRecord record) {
    nlohmann::ordered_json line;
    line["time"] = UtcTimestamp();
    line["event"] = record.name;
    line["valueToSum"] =
        record.valueToSum ? FloatToJson(*record.valueToSum) : nlohmann::ordered_json(nullptr);
    line["parameters"] = record.parameters.ToJson();
    m_File.Append(line);
    // Moved last, because the JSON line above is built from the same record.
    m_Logged.Push(std::move(record));
}

void SocialAnalyticsSdk::Reset() {
    m_Live->store(false);
    StopWorker();
    {
        std::lock_guard lock(m_Mutex);
        m_Phase = Phase::Idle;
        m_StopRequested = false;
        m_Pending.clear();
        m_Initialized.store(false);
    }
    // A new flag rather than the old one set back to true, which would revive callbacks still
    // queued from before the reset.
    m_Live = std::make_shared<std::atomic<bool>>(true);
    m_StartupDelay = DEFAULT_STARTUP_DELAY_SECONDS;
    m_StartupSucceeds = true;
    m_Clock = SharedWallClock();
    m_ReleaseAt.reset();
    m_File.SetDataFolder(std::nullopt);
    m_Logged.Clear();
}

}  // namespace Platform::Sdk
