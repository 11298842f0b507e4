// huestack-levels: generates levels from the command line (see board/generator/LevelsCommand.h).
#include <iostream>
#include <string>
#include <vector>

#include "board/generator/LevelsCommand.h"
#include "platform/scene/Log.h"

int main(int argc, char** argv) {
    // Standard output carries only the levels; warnings and errors still reach stderr.
    Engine::Log::SetFilter(Engine::LogSeverity::Warning);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunLevelsCommand(args, std::cout, std::cerr);
}
