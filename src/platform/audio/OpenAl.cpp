/*
 * Fills a table of OpenAL function pointers once per process and hands out its address, or the
 * reason there is none. In the browser the entries are the linked functions; elsewhere they are
 * looked up by name in the shared library, and a single missing one makes the whole table
 * unusable. OpenAl is the way in, and QuietAlsa uses the one optional entry, ALSA's error hook,
 * for as long as it lives.
 */
#include "platform/audio/OpenAl.h"

#ifndef __EMSCRIPTEN__
#include "platform/scene/SharedLibrary.h"
#endif

namespace Audio {

namespace {

struct Loaded {
    OpenAlLibrary library;
    std::string error;
    bool ok = false;

#ifdef __EMSCRIPTEN__
    // Nothing is looked up at run time here, so this constructor has no way to fail.
    Loaded() {
        OpenAlLibrary& l = library;
        l.alcOpenDevice = &::alcOpenDevice;
        l.alcCloseDevice = &::alcCloseDevice;
        l.alcCreateContext = &::alcCreateContext;
        l.alcDestroyContext = &::alcDestroyContext;
        l.alcMakeContextCurrent = &::alcMakeContextCurrent;
        l.alGetError = &::alGetError;
        l.alGenBuffers = &::alGenBuffers;
        l.alDeleteBuffers = &::alDeleteBuffers;
        l.alBufferData = &::alBufferData;
        l.alGenSources = &::alGenSources;
        l.alDeleteSources = &::alDeleteSources;
        l.alSourcei = &::alSourcei;
        l.alSourcePlay = &::alSourcePlay;
        l.alSourceStop = &::alSourceStop;
        l.alSourceStopv = &::alSourceStopv;
        ok = true;
    }
#else
    Loaded() {
        const Engine::SharedLibrary openAl("libopenal.so.1");
        if (!openAl.Opened()) {
            error = openAl.Error();
            return;
        }
        bool all = true;
        // Bind stands to the left of && so that each name is still tried after an earlier one
        // failed; all stays false from the first failure on.
        auto bind = [&](auto& function, const char* name) { all = openAl.Bind(function, name) && all; };
        OpenAlLibrary& l = library;
        bind(l.alcOpenDevice, "alcOpenDevice");
        bind(l.alcCloseDevice, "alcCloseDevice");
        bind(l.alcCreateContext, "alcCreateContext");
        bind(l.alcDestroyContext, "alcDestroyContext");
        bind(l.alcMakeContextCurrent, "alcMakeContextCurrent");
        bind(l.alGetError, "alGetError");
        bind(l.alGenBuffers, "alGenBuffers");
        bind(l.alDeleteBuffers, "alDeleteBuffers");
        bind(l.alBufferData, "alBufferData");
        bind(l.alGenSources, "alGenSources");
        bind(l.alDeleteSources, "alDeleteSources");
        bind(l.alSourcei, "alSourcei");
        bind(l.alSourcePlay, "alSourcePlay");
        bind(l.alSourceStop, "alSourceStop");
        bind(l.alSourceStopv, "alSourceStopv");
        if (!all) {
            error = "libopenal.so.1 lacks functions the player calls";
            return;
        }
        // Loaded with OpenAL Soft when it was built with ALSA; otherwise there are no lines to quiet.
        const Engine::SharedLibrary alsa("libasound.so.2", true);
        // The result is ignored on purpose: this hook is not among the functions playback needs,
        // and QuietAlsa does nothing when the pointer is null.
        alsa.Bind(l.snd_lib_error_set_handler, "snd_lib_error_set_handler");
        ok = true;
    }
#endif
    // Never unloaded: the player's device, closed by its destructor at exit, still calls in.
    ~Loaded() = default;
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
};

// Must keep the variadic signature of AlsaErrorHandler to be accepted as a handler; the arguments
// are never read.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// Keeps its own copy of the function pointer, so the destructor does not need the library table
// again.
QuietAlsa::QuietAlsa(const OpenAlLibrary& library) : m_Set(library.snd_lib_error_set_handler) {
    if (m_Set) m_Set(&IgnoreAlsaError);
}

QuietAlsa::~QuietAlsa() {
    // Puts back ALSA's default, not a handler that may have been set before this object was made.
    if (m_Set) m_Set(nullptr);
}

// A failure is remembered too: later calls return null with the same text and do not try to load
// again. On success error is left as the caller passed it.
const OpenAlLibrary* OpenAl(std::string& error) {
    static Loaded loaded;  // made once, thread-safe
    if (loaded.ok) return &loaded.library;
    error = loaded.error;
    return nullptr;
}

}  // namespace Audio
