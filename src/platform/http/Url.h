#pragma once
// Which addresses the HTTP client fetches: http:// and https:// only (any letter case), with a
// host, and no spaces or control characters. Anything else (file://, ftp://, a bare host name,
// a pasted line with a line break) is refused before it reaches libcurl.

#include <string_view>

namespace Platform::Http {

bool IsFetchableUrl(std::string_view url);

}  // namespace Platform::Http
