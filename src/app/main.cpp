#include <iostream>
#include <string>
#include <vector>

#include "app/HeadlessJob.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (!options) {
        std::cerr << "huestack: " << error << "\n" << app::Usage();
        return 2;
    }
    if (options->help) {
        std::cout << app::Usage();
        return 0;
    }
    if (!options->headless) {
        // The window comes with the drawn board; until then the game runs headless.
        std::cerr << "huestack: no window yet; running headless\n";
        options->headless = true;
        if (!options->frames) options->frames = 600;
    }
    return app::RunHeadless(*options, std::cin, std::cout);
}
