// The command line: the options mirt takes, read into values and checked against each other.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "app/WindowSettings.h"
#include "render/TerrainWorkers.h"

namespace mirt {

// Every option, with the default each has when it is not given.
struct TProgramOptions {
    bool Headless = false;
    bool Bench = false;
    int BenchGap = 5;
    int Threads = DefaultTerrainThreads();
    bool NoPin = false;
    int Ticks = 100;
    std::string Screenshot;
    std::string State;
    std::string Record;
    std::string Replay;
    bool Force = false;
    bool EveryFrame = false;
    TWindowSettings Window; // --scale, --detail, --aspect and the other window options
    std::string World;
    bool Summary = false;
    bool ListWorlds = false;
    bool Pictures = false;
    double Phase = 1.0;
    // --keys and --click, read.
    std::vector<TScriptedKey> Keys;
    std::vector<TScriptedClick> Clicks;
    // Options whose default cannot tell whether they were given.
    bool TicksGiven = false;
    bool ScaleGiven = false;
    bool FpsGiven = false;
    bool PhaseGiven = false;

    // Whether --keys or --click drive the game.
    bool Scripted() const { return !Keys.empty() || !Clicks.empty(); }
};

// Reads the command line into `options`. Returns the exit status when the command line is all
// there is to it: 0 after --help or --version (printed on stdout), 2 after one line on stderr
// for a bad option or value; nothing when the program goes on to run.
std::optional<int> ParseProgramOptions(int argc, char** argv, TProgramOptions& options);

// Options that each are fine but together ask for what cannot be: false after one line on
// stderr naming them.
bool CheckOptionConflicts(const TProgramOptions& options);

} // namespace mirt
