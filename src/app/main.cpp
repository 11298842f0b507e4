#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/BalanceCommand.h"
#include "app/HeadlessJob.h"
#include "app/ImportCommand.h"
#include "app/Options.h"
#include "app/SolveCommand.h"
#include "app/StopSignals.h"
#include "app/WindowJob.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "solve")
        return app::RunSolveCommand({args.begin() + 1, args.end()}, std::cin, std::cout, std::cerr);
    if (!args.empty() && args[0] == "balance")
        return app::RunBalanceCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "import")
        return app::RunImportCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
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
    // Ctrl+C, kill and a logout quit the game as its close button does, saving the progress.
    if (!app::StopSignals::Install(error)) std::cerr << "huestack: " << error << " (a signal ends the run unsaved)\n";
    int status = 0;
    if (!options->headless) {
        status = app::RunWindow(*options);
    } else {
        app::StopSignals::StopInput input(STDIN_FILENO);
        std::istream lines(&input);
        status = app::RunHeadless(*options, lines, std::cout, [] { return app::StopSignals::Requested() != 0; });
    }
    // Stopped by a signal, through the quit path: the status says which, as a shell's would.
    if (const int signal = app::StopSignals::Requested()) return 128 + signal;
    return status;
}
