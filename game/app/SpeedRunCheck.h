#pragma once
// Checks a speed run's replay (the proof the game keeps of each finished run, in
// <data>/speedruns/last<Difficulty>.jsonl and best<Difficulty>.jsonl): plays its input again headless
// through the real game, from the save as it stood at the run's first frame, and sets the time it
// ends at against the one the replay claims and, for a best run's replay, the best time stored in the
// data folder.
#include <string>

struct SpeedRunCheck {
    // 0: the run played again ends as claimed (and as stored); 1: it does not; 2: the file is missing,
    // unreadable or no speed run's replay. What was found goes to `report` (lines for the terminal),
    // what went wrong to `error` (one line naming the file).
    int code = 0;
    std::string report;
    std::string error;
};

// `dataDir` is the data folder whose stored best is compared ("" : none is).
SpeedRunCheck CheckSpeedRunReplay(const std::string& file, const std::string& dataDir);
