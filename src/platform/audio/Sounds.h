#pragma once
// The game's sound player: every sound rendered once at start (Synth), played through OpenAL Soft
// when an output device opens. The device is opened when the first sound plays, not at start: on
// the desktop the library is loaded then too (OpenAl.h), on a worker thread, so that the frame
// asking for the sound does not wait; the newest sound asked for meanwhile plays once the device
// is ready. A headless run, or a machine without an audio device, stays silent with one log line;
// either way every sound asked for is listed (Played: the newest ones, and a count of the older
// ones let go), for the driver.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/scene/History.h"

namespace Audio {

class Sounds {
public:
    static Sounds& Instance();

    // Renders the sounds; with allowDevice the default output device is opened when the first
    // sound plays, else the run is silent. Loading again replaces the sounds (and closes the
    // device first); a recipe rendered by the last Load is not rendered again. A device that failed to open is tried again only after the next Load.
    void Load(const std::vector<SoundRecipe>& recipes, bool allowDevice);
    void Close();  // releases the device and the sounds (waiting for one being opened); the list of played sounds stays
    void Reset();  // Close, and forgets the played sounds (tests; a process reset does it)

    // Plays the named sound (unknown names are logged once each and skipped) and lists it;
    // while muted nothing plays and nothing is listed. Never waits for the device.
    void Play(const std::string& name);
    void SetMuted(bool muted) { m_Muted = muted; }
    bool Muted() const { return m_Muted; }
    const Engine::History<std::string>& Played() const { return m_Played; }
    // Whether a device is open: in a window, from the first sound played on (never before it).
    // While the device is being opened this waits for the outcome, so the answer is the same on
    // every run of a script (the driver and tests ask; the game's frames do not).
    bool Audible() const;
    const std::vector<std::int16_t>* Samples(const std::string& name) const;  // null when unknown

    ~Sounds();

private:
    Sounds();
    struct Device;
    enum class DeviceState { Closed, Opening, Open, Failed };
    void StartOpening();
    void Open();  // on the opener thread (inline in the browser)

    // m_Sounds, m_AllowDevice, m_Played, m_Unknown and m_Muted belong to the caller's thread;
    // the opener only reads m_Sounds, which Load and Close change only once it has ended.
    mutable std::mutex m_Mutex;  // guards the device and what the opener hands over
    mutable std::condition_variable m_Opened;
    DeviceState m_State = DeviceState::Closed;
    std::unique_ptr<Device> m_Device;
    std::size_t m_Pending = 0;  // the newest sound asked for while opening, and when
    std::chrono::steady_clock::time_point m_PendingAt;
    bool m_HasPending = false;
    std::thread m_Opener;
    bool m_AllowDevice = false;
    std::vector<std::pair<std::string, std::vector<std::int16_t>>> m_Sounds;
    std::vector<std::pair<SoundRecipe, std::vector<std::int16_t>>> m_Rendered;  // the last Load's, kept through Close
    Engine::History<std::string> m_Played;
    std::vector<std::string> m_Unknown;
    bool m_Muted = false;
};

}  // namespace Audio
