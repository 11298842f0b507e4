// Which addresses the client agrees to fetch.

#include <gtest/gtest.h>

#include <string>

#include "platform/http/Url.h"

namespace {

// One address and whether the client should agree to fetch it.
struct UrlCase {
    std::string url;
    bool fetchable;
};

class UrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlTest, OnlyHttpAndHttpsAddressesWithAHostAreFetched) {
    // The address is added to the failure message because the generated test names carry just an
    // index.
    EXPECT_EQ(Platform::Http::IsFetchableUrl(GetParam().url), GetParam().fetchable) << GetParam().url;
}

// The accepted addresses cover an upper-case scheme, a port without a path and an IPv6 host in
// brackets. Among the refused ones, several have a proper scheme but an empty host: what follows
// the slashes is at once a path, a query, a port or the end, or a user name with nothing after it.
// The last ones hold a space or a line break, which could otherwise end the request line early and
// add a header of the address's choosing.
INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlTest,
    ::testing::Values(UrlCase{"http://time.example.net/helper/get_time_utc", true},
                      UrlCase{"https://geo.example.net/json/", true},
                      UrlCase{"HTTPS://Geo.Example.net/json/", true},
                      UrlCase{"http://127.0.0.1:8080", true},
                      UrlCase{"http://[::1]:8080/x?y=1", true},
                      UrlCase{"", false},
                      UrlCase{"http://", false},
                      UrlCase{"https:///json/", false},
                      UrlCase{"http://?q", false},
                      UrlCase{"http://:8080/helper", false},
                      UrlCase{"https://user@/helper", false},
                      UrlCase{"http://[::1/x", false},
                      UrlCase{"ftp://example.net/file", false},
                      UrlCase{"file:///etc/passwd", false},
                      UrlCase{"javascript:alert(1)", false},
                      UrlCase{"example.net/json/", false},
                      UrlCase{"httpx://example.net/", false},
                      UrlCase{"http:/example.net/", false},
                      UrlCase{" http://example.net/", false},
                      UrlCase{"http://example.net/a b", false},
                      UrlCase{"http://example.net/\r\nHost: other", false}));

}  // namespace
