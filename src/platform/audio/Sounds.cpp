#include "platform/audio/Sounds.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>

#include "platform/scene/Log.h"

namespace Audio {

namespace {
constexpr int VOICES = 8;  // sounds that may overlap; the oldest gives way
}

struct Sounds::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<ALuint> buffers;  // one per sound, in m_Sounds order
    std::vector<ALuint> sources;
    std::size_t next = 0;

    ~Device() {
        if (context) {
            alcMakeContextCurrent(context);
            if (!sources.empty()) {
                alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
                alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
            }
            if (!buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

Sounds& Sounds::Instance() {
    static Sounds sounds;
    return sounds;
}

Sounds::~Sounds() = default;

void Sounds::Load(const std::vector<SoundRecipe>& recipes, bool allowDevice) {
    Close();
    for (const SoundRecipe& recipe : recipes) m_Sounds.emplace_back(recipe.name, Render(recipe));
    if (!allowDevice) {
        Engine::Log::Message("Sound: off in a run without a window");
        return;
    }
    // OpenAL Soft reports a missing device on standard error by itself; our one line says it.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (device->device) device->context = alcCreateContext(device->device, nullptr);
    if (!device->context || !alcMakeContextCurrent(device->context)) {
        Engine::Log::Message("Sound: no audio output device; the game plays silently");
        return;
    }
    device->buffers.resize(m_Sounds.size());
    alGenBuffers(static_cast<ALsizei>(device->buffers.size()), device->buffers.data());
    for (std::size_t i = 0; i < m_Sounds.size(); ++i) {
        const auto& samples = m_Sounds[i].second;
        alBufferData(device->buffers[i], AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), SAMPLE_RATE);
    }
    device->sources.resize(VOICES);
    alGenSources(VOICES, device->sources.data());
    if (alGetError() != AL_NO_ERROR) {
        Engine::Log::Message("Sound: the audio device refused the sounds; the game plays silently");
        return;
    }
    m_Device = std::move(device);
}

void Sounds::Close() {
    m_Device.reset();
    m_Sounds.clear();
}

void Sounds::Reset() {
    Close();
    m_Played.clear();
    m_Unknown.clear();
    m_Muted = false;
}

bool Sounds::Audible() const { return m_Device != nullptr; }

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
    m_Played.push_back(name);
    if (!m_Device) return;
    const ALuint source = m_Device->sources[m_Device->next];
    m_Device->next = (m_Device->next + 1) % m_Device->sources.size();
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(m_Device->buffers[static_cast<std::size_t>(it - m_Sounds.begin())]));
    alSourcePlay(source);
}

}  // namespace Audio
