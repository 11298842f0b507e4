#pragma once
// The game's sound player: every sound rendered once at start (Synth), played through OpenAL Soft
// when an output device opens. A headless run, or a machine without an audio device, stays
// silent with one log line; either way every sound asked for is listed (Played), for the driver.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"

namespace Audio {

class Sounds {
public:
    static Sounds& Instance();

    // Renders the sounds; with allowDevice the default output device is opened, else the run
    // is silent. Loading again replaces the sounds (and closes the device first).
    void Load(const std::vector<SoundRecipe>& recipes, bool allowDevice);
    void Close();  // releases the device and the sounds; the list of played sounds stays
    void Reset();  // Close, and forgets the played sounds (tests)

    // Plays the named sound (unknown names are logged once each and skipped) and lists it;
    // while muted nothing plays and nothing is listed.
    void Play(const std::string& name);
    void SetMuted(bool muted) { m_Muted = muted; }
    bool Muted() const { return m_Muted; }
    const std::vector<std::string>& Played() const { return m_Played; }
    bool Audible() const;                             // a device is open
    const std::vector<std::int16_t>* Samples(const std::string& name) const;  // null when unknown

    ~Sounds();

private:
    Sounds() = default;
    struct Device;
    std::unique_ptr<Device> m_Device;
    std::vector<std::pair<std::string, std::vector<std::int16_t>>> m_Sounds;
    std::vector<std::string> m_Played;
    std::vector<std::string> m_Unknown;
    bool m_Muted = false;
};

}  // namespace Audio
