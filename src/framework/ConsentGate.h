#pragma once
// What the dispatcher needs of the services layer, which sits above the framework: a start-up
// consent gate, and the services configuration it is handed. The services layer implements both.

#include <functional>
#include <memory>

namespace ZEQ {

struct ServicesConfig;

class IConsentGate {
public:
    virtual ~IConsentGate() = default;
    // Calls onGetDone once, on the main thread, when consent is settled. The gate may write
    // into the configuration (the trimmed SDK key).
    virtual void StartGetConsent(std::shared_ptr<ServicesConfig> config, std::function<void()> onGetDone) = 0;
    // The configuration to use when no services hub is registered.
    virtual std::shared_ptr<ServicesConfig> DefaultServicesConfig() const = 0;
};

// Registered in Controllers by the services hub.
class IServicesConfigSource {
public:
    virtual ~IServicesConfigSource() = default;
    virtual std::shared_ptr<ServicesConfig> GetServicesConfig() const = 0;
};

}  // namespace ZEQ
