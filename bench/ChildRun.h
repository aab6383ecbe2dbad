#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct PaintedChild {
    bool ok = false;
    // From just before the process was spawned to its "painted" line.
    double seconds = 0;
    // What the child read as its VmHWM at that moment.
    long peakKb = -1;
    // Why there is no figure, with the end of what the child wrote to its standard error.
    std::string error;
};

// Spawns the program (arguments[0] is its path), waits for the line it prints on its first
// paint, then kills it. Its standard error goes to the log file.
PaintedChild RunUntilPainted(const std::vector<std::string>& arguments, const std::filesystem::path& errorLog,
                             std::chrono::milliseconds timeout);
