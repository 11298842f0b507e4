#include "services/hub/ServerAddress.h"

#include "platform/http/Url.h"

namespace ZEQ {

// The same rule the HTTP client applies, so an override the hub accepts is one it can fetch.
bool IsServerAddress(std::string_view url) { return Platform::Http::IsFetchableUrl(url); }

}  // namespace ZEQ
