// Quillmoor: a wizard's platform adventure.
#include <cstdio>
#include <string>

#include "game/app/CommandLine.h"
#include "game/app/GameApp.h"

int main(int argc, char** argv) {
    CommandLine cmd;
    std::string error;
    // A failed parse prints its reason to stderr and exits with 2 before the game starts.
    if (!CommandLine::Parse(argc, argv, cmd, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return RunGame(cmd);
}
