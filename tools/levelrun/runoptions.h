#ifndef LEVELRUN_RUNOPTIONS_H
#define LEVELRUN_RUNOPTIONS_H

#include <string>

// How a level is run.
struct TRunOptions {
    std::string level;        // the fixture level file
    std::string script;       // the scripted player's file
    std::string scriptText;   // or its text
    unsigned seed = 1;        // TPlatform::Rand's seed
    std::string trace;        // where the trace goes ("" none)
    bool gl = false;          // draw with GL (offscreen) instead of the null display
    std::string screenshots;  // the folder of "screenshot" steps (GL only)
    float limit = 600;        // seconds of play before the run gives up
    std::string resources;    // the resource folder ("": the game's own)
};

#endif
