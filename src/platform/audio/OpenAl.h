#pragma once
// Internal to platform_audio: the OpenAL functions the sound player calls. On the desktop the
// library is loaded when the first sound plays: a run that plays nothing (most runs at rest, every
// run without a window) does not map it and all it pulls in (ALSA and its configuration tree,
// PulseAudio, libsndfile and its codecs, systemd, libgcrypt ...), about 2.5 MB, and the program
// does not link against it at start. In the browser the table holds emscripten's own functions.

#include <AL/al.h>
#include <AL/alc.h>

#include <string>

namespace Audio {

struct OpenAlLibrary {
    decltype(&::alcOpenDevice) alcOpenDevice = nullptr;
    decltype(&::alcCloseDevice) alcCloseDevice = nullptr;
    decltype(&::alcCreateContext) alcCreateContext = nullptr;
    decltype(&::alcDestroyContext) alcDestroyContext = nullptr;
    decltype(&::alcMakeContextCurrent) alcMakeContextCurrent = nullptr;
    decltype(&::alGetError) alGetError = nullptr;
    decltype(&::alGenBuffers) alGenBuffers = nullptr;
    decltype(&::alDeleteBuffers) alDeleteBuffers = nullptr;
    decltype(&::alBufferData) alBufferData = nullptr;
    decltype(&::alGenSources) alGenSources = nullptr;
    decltype(&::alDeleteSources) alDeleteSources = nullptr;
    decltype(&::alSourcei) alSourcei = nullptr;
    decltype(&::alSourcePlay) alSourcePlay = nullptr;
    decltype(&::alSourceStop) alSourceStop = nullptr;
    decltype(&::alSourceStopv) alSourceStopv = nullptr;
    // ALSA's, where OpenAL Soft plays through it (null elsewhere): sets the handler of its own
    // error lines, which it prints on standard error by default; null puts that default back.
    using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                      const char* format, ...);
    int (*snd_lib_error_set_handler)(AlsaErrorHandler) = nullptr;
};

// While it lives, ALSA's error lines are dropped: opening the default device on a machine without
// a sound card makes it print one for every step of its search (eight of them), where the sound
// player says in one line that the run is silent. Only for the opening: later lines (a device
// that fails while playing) print as ALSA prints them.
class QuietAlsa {
public:
    explicit QuietAlsa(const OpenAlLibrary& library);
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    decltype(OpenAlLibrary::snd_lib_error_set_handler) m_Set;
};

// The library, loaded on the first call (from any thread; later calls wait for the first); null,
// with the reason in `error`, when it cannot be loaded. It stays loaded for the rest of the process.
const OpenAlLibrary* OpenAl(std::string& error);

}  // namespace Audio
