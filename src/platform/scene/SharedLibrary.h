#pragma once
// A shared library opened when a feature is first used rather than with the program (libcurl,
// OpenAL): a run that never uses the feature maps none of it. Never closed: what it made
// (transfers, an audio device) may still call into it at exit.

#include <dlfcn.h>

#include <string>

namespace Engine {

class SharedLibrary {
public:
    // With onlyIfLoaded, the library is opened only when something already loaded it (one that
    // another library pulls in): a run that lacks it maps nothing more.
    explicit SharedLibrary(const char* name, bool onlyIfLoaded = false)
        : m_Handle(dlopen(name, RTLD_NOW | RTLD_LOCAL | (onlyIfLoaded ? RTLD_NOLOAD : 0))) {
        if (m_Handle) return;
        const char* why = dlerror();
        m_Error = why ? why : std::string(name) + " not found";
    }

    bool Opened() const { return m_Handle != nullptr; }
    const std::string& Error() const { return m_Error; }  // the loader's reason, when not opened

    // Points `function` at the library's symbol of that name; false, and null, when it lacks it.
    template <class Function>
    bool Bind(Function*& function, const char* name) const {
        void* symbol = m_Handle ? dlsym(m_Handle, name) : nullptr;
        // dlsym hands functions back as data pointers; POSIX guarantees the round trip.
        function = reinterpret_cast<Function*>(symbol);
        return symbol != nullptr;
    }

private:
    void* m_Handle;
    std::string m_Error;
};

}  // namespace Engine
