#include "platform/audio/Sounds.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/audio/OpenAl.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"

namespace Audio {

namespace {
constexpr int VOICES = 8;  // sounds that may overlap; the oldest gives way
// A sound asked for while the device opens plays once it is ready, unless it is this old by
// then: a click heard late is worse than none.
constexpr auto STALE = std::chrono::milliseconds(250);
}  // namespace

struct Sounds::Device {
    OpenAlLibrary al;  // a copy: the device may outlive the loader's own static at exit
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<ALuint> buffers;  // one per sound, in m_Sounds order
    std::vector<ALuint> sources;
    std::size_t next = 0;

    explicit Device(const OpenAlLibrary& library) : al(library) {}
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    ~Device() {
        if (context) {
            al.alcMakeContextCurrent(context);
            if (!sources.empty()) {
                al.alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
                al.alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
            }
            if (!buffers.empty()) al.alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
            al.alcMakeContextCurrent(nullptr);
            al.alcDestroyContext(context);
        }
        if (device) al.alcCloseDevice(device);
    }

    void Play(std::size_t sound) {
        const ALuint source = sources[next];
        next = (next + 1) % sources.size();
        al.alSourceStop(source);
        al.alSourcei(source, AL_BUFFER, static_cast<ALint>(buffers[sound]));
        al.alSourcePlay(source);
    }
};

Sounds& Sounds::Instance() {
    static Sounds sounds;
    return sounds;
}

namespace {
// A fresh process plays nothing and lists nothing (the rendered recipes are kept for the next Load).
const bool s_SoundsReset = Engine::RegisterProcessReset([] { Sounds::Instance().Reset(); });
}  // namespace

// The logger is made first so that it outlives the player at exit: the destructor waits for an
// opener, which may still log why the run is silent.
Sounds::Sounds() { Engine::Log::Filter(); }

Sounds::~Sounds() { Close(); }

void Sounds::Load(const std::vector<SoundRecipe>& recipes, bool allowDevice) {
    Close();
    // Rendering is most of a start's cost; the same recipes give the same samples.
    std::vector<std::pair<SoundRecipe, std::vector<std::int16_t>>> rendered;
    for (const SoundRecipe& recipe : recipes) {
        const auto known = std::find_if(m_Rendered.begin(), m_Rendered.end(), [&](const auto& r) { return r.first == recipe; });
        rendered.emplace_back(recipe, known != m_Rendered.end() ? known->second : Render(recipe));
        m_Sounds.emplace_back(recipe.name, rendered.back().second);
    }
    m_Rendered = std::move(rendered);
    m_AllowDevice = allowDevice;
    if (!allowDevice) {
        Engine::Log::Message("Sound: off in a run without a window");
        return;
    }
    // OpenAL Soft reports a missing device on standard error by itself; our one line says it.
    // Set here, before any thread of ours reads the environment.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

void Sounds::Close() {
    if (m_Opener.joinable()) m_Opener.join();
    {
        std::lock_guard lock(m_Mutex);
        m_Device.reset();
        m_State = DeviceState::Closed;
        m_HasPending = false;
    }
    m_AllowDevice = false;
    m_Sounds.clear();
}

void Sounds::Reset() {
    Close();
    m_Played.Clear();
    m_Unknown.clear();
    m_Muted = false;
}

bool Sounds::Audible() const {
    std::unique_lock lock(m_Mutex);
    m_Opened.wait(lock, [this] { return m_State != DeviceState::Opening; });
    return m_State == DeviceState::Open;
}

const std::vector<std::int16_t>* Sounds::Samples(const std::string& name) const {
    for (const auto& [n, samples] : m_Sounds)
        if (n == name) return &samples;
    return nullptr;
}

void Sounds::Play(const std::string& name) {
    const auto it = std::find_if(m_Sounds.begin(), m_Sounds.end(), [&](const auto& s) { return s.first == name; });
    if (it == m_Sounds.end()) {
        if (std::find(m_Unknown.begin(), m_Unknown.end(), name) == m_Unknown.end()) {
            m_Unknown.push_back(name);
            Engine::Log::Warning("Sound: no sound \"" + name + "\"");
        }
        return;
    }
    if (m_Muted) return;
    m_Played.Push(name);
    if (!m_AllowDevice) return;
    const auto sound = static_cast<std::size_t>(it - m_Sounds.begin());
    {
        std::lock_guard lock(m_Mutex);
        switch (m_State) {
        case DeviceState::Open: m_Device->Play(sound); return;
        case DeviceState::Failed: return;
        case DeviceState::Opening:
        case DeviceState::Closed:
            m_Pending = sound;
            m_PendingAt = std::chrono::steady_clock::now();
            m_HasPending = true;
            if (m_State == DeviceState::Opening) return;
            m_State = DeviceState::Opening;
            break;
        }
    }
    StartOpening();
}

void Sounds::StartOpening() {
#ifdef __EMSCRIPTEN__
    // Nothing to load in the browser, and Web Audio belongs to the page's own thread.
    Open();
#else
    try {
        m_Opener = std::thread([this] { Open(); });
    } catch (const std::system_error& e) {
        Engine::Log::Warning(std::string("Sound: no thread to open the audio device (") + e.what() +
                             "); the game plays silently");
        std::lock_guard lock(m_Mutex);
        m_State = DeviceState::Failed;
        m_Opened.notify_all();
    }
#endif
}

// The reasons for silence are warnings: they come after the log filter is set, which in the
// player's build lets only warnings and worse through, and the one line should still show.
void Sounds::Open() {
    auto opened = [this]() -> std::unique_ptr<Device> {
        std::string error;
        const OpenAlLibrary* al = OpenAl(error);
        if (!al) {
            Engine::Log::Warning("Sound: the audio library cannot be loaded (" + error + "); the game plays silently");
            return nullptr;
        }
        auto device = std::make_unique<Device>(*al);
        bool current = false;
        {
            const QuietAlsa quiet(*al);
            device->device = al->alcOpenDevice(nullptr);
            if (device->device) device->context = al->alcCreateContext(device->device, nullptr);
            current = device->context && al->alcMakeContextCurrent(device->context);
        }
        if (!current) {
            Engine::Log::Warning("Sound: no audio output device; the game plays silently");
            return nullptr;
        }
        device->buffers.resize(m_Sounds.size());
        al->alGenBuffers(static_cast<ALsizei>(device->buffers.size()), device->buffers.data());
        for (std::size_t i = 0; i < m_Sounds.size(); ++i) {
            const auto& samples = m_Sounds[i].second;
            al->alBufferData(device->buffers[i], AL_FORMAT_MONO16, samples.data(),
                             static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), SAMPLE_RATE);
        }
        device->sources.resize(VOICES);
        al->alGenSources(VOICES, device->sources.data());
        if (al->alGetError() != AL_NO_ERROR) {
            Engine::Log::Warning("Sound: the audio device refused the sounds; the game plays silently");
            return nullptr;
        }
        return device;
    }();
    std::lock_guard lock(m_Mutex);
    if (opened) {
        if (m_HasPending && std::chrono::steady_clock::now() - m_PendingAt <= STALE) opened->Play(m_Pending);
        m_Device = std::move(opened);
        m_State = DeviceState::Open;
    } else {
        m_State = DeviceState::Failed;
    }
    m_HasPending = false;
    m_Opened.notify_all();
}

}  // namespace Audio
