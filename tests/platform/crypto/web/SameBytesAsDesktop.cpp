// The browser build's crypto (Mbed TLS) against the values the desktop's OpenSSL wrote; run
// under Node.js by scripts/test. Prints each value that differs; exit status 1 when any does.
#include <fstream>
#include <iostream>

#include "../DesktopValues.h"

int main() {
    std::ifstream file("/desktop_values.json");
    if (!file) {
        std::cerr << "crypto check: desktop_values.json is not packed\n";
        return 1;
    }
    const auto values = nlohmann::json::parse(file);
    const auto wrong = cryptotest::DesktopValueMismatches(values);
    for (const auto& line : wrong) std::cerr << "crypto check: differs from the desktop: " << line << "\n";
    if (wrong.empty()) std::cout << "crypto check: every desktop value matched\n";
    return wrong.empty() ? 0 : 1;
}
