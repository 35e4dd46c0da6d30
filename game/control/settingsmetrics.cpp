// The play log: time per screen, finished levels and the summary line, in
// "metrics.txt" in the user data folder when the string table's "metrics" is 1.
#include "control/settings.h"

#include "base/debug.h"
#include "platform/platform.h"
#include "store/prefs.h"
#include "store/stringtable.h"
#include "window/window.h"
#include "window/windowmanager.h"

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

// Measures how long the player stays on which screen and writes the results as comma-separated
// lines. OpenPlayLog decides whether there is a log at all; without one the two Record methods
// return at once, while screen times are still collected in memory. CurrentScreenMetric is polled
// and books the elapsed time under the name of the window just left, a name SetWindowNameMetric
// can set. RecordAggregateMetrics later looks those names up as exact strings, so renaming a
// screen means changing its list too.
const char kPlayLogName[] = "metrics.txt";

} // namespace

str TSettings::TimeStamp()
{
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    // localtime can return null; the zero stamp has the same width and closing comma, so the
    // columns of a line stay in place.
    if (!local)
        return str("00.00.0000 00:00:00, ");
    return TimeStamp(*local);
}

str TSettings::TimeStamp(const std::tm& when)
{
    // tm counts months from 0 and years from 1900: tm_mon 0 and tm_year 100 print as 01 and 2000.
    // The closing comma lets a caller put the next field straight behind the stamp.
    return str::getFormatted("%02d.%02d.%04d %02d:%02d:%02d, ", when.tm_mday, when.tm_mon + 1,
                             when.tm_year + 1900, when.tm_hour, when.tm_min, when.tm_sec);
}

void TSettings::OpenPlayLog()
{
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform)
        return;
    TStringTable* strings = platform->GetStringTable();
    // atoi gives 0 for text that is no number, so such a setting leaves the log closed.
    if (!strings || std::atoi(strings->GetString("metrics").c_str()) != 1)
        return;
    char folder[512] = "";
    platform->GetDataDirectory(folder, false);
    const std::string path = std::string(folder) + "/" + kPlayLogName;
    // Text mode, emptied: the file holds this run only.
    mPlayLog = std::fopen(path.c_str(), "w");
    if (!mPlayLog) {
        WriteDbg("Play log: cannot open %s", path.c_str());
        return;
    }
    // Taken only once the file is open; the summary line prints it as the start of the session.
    mStartTimeStamp = TimeStamp();
}

void TSettings::RecordLevelOverMetric(str name, str fields)
{
    if (!mPlayLog)
        return;
    // Name and fields go out unescaped, so a comma inside them starts a new column.
    std::fprintf(mPlayLog, "%s, %s\n", name.c_str(), fields.c_str());
    // Flushed line by line, so finished levels are in the file even if the game ends abruptly.
    std::fflush(mPlayLog);
}

void TSettings::SetWindowNameMetric(str name)
{
    TWindowManager* manager = TWindowManager::GetInstance();
    if (TWindow* top = manager ? manager->GetTopModalWindow() : nullptr)
        top->SetName(name);
}

// Compares names, not windows: two windows of the same name in a row count as one stay and the
// clock runs on. The reading goes through uint32_t so that a negative int is added as a large
// positive count of milliseconds instead of being subtracted.
void TSettings::CurrentScreenMetric()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (!top || top->GetName() == mLastScreenName)
        return;
    // The clock has not run before the first change: 0 under "".
    mScreenTimes[mLastScreenName] += static_cast<unsigned long>(static_cast<uint32_t>(mScreenClock.GetTime()));
    // Restarted only after the old time was booked; the next reading then covers the new screen
    // alone.
    mScreenClock.Reset();
    mScreenClock.Start();
    mLastScreenName = top->GetName();
}

float TSettings::GetScreenTime(str name)
{
    // Looked up with find, since the index operator would add an empty entry for every name asked
    // about.
    const auto found = mScreenTimes.find(name);
    if (found == mScreenTimes.end())
        return 0.0f;
    // Times are summed in milliseconds: 2500 gives 2.5 seconds.
    return static_cast<float>(found->second) / 1000.0f;
}

void TSettings::ActivateHelpClock(bool on)
{
    if (on)
        mHelpClock.Start();
    else
        mHelpClock.Pause();
}

int TSettings::GetHelpClockTime()
{
    return mHelpClock.GetTime();
}

void TSettings::ActivatePauseClock(bool on)
{
    if (on)
        mPauseClock.Start();
    else
        mPauseClock.Pause();
}

void TSettings::RecordAggregateMetrics()
{
    if (!mPlayLog)
        return;
    // Adds up several screens that share one column; a screen never visited adds 0.
    auto seconds = [this](std::initializer_list<const char*> names) {
        float total = 0.0f;
        for (const char* name : names)
            total += GetScreenTime(name);
        return total;
    };
    const float menu = seconds({"scripts/mainmenu.lua"});
    const float pause = seconds({"scripts/pause.lua"});
    const float help = seconds({"scripts/help1.lua", "scripts/help2.lua", "scripts/help3.lua", "scripts/help4.lua"});
    const float comics = seconds({"scripts/comic_1_1.lua", "scripts/comic_1_2.lua", "scripts/comic_2_1.lua",
                                  "scripts/comic_3_1.lua", "scripts/comic_4_1.lua", "scripts/comic_5_1.lua",
                                  "scripts/comic_6_1.lua"});
    const float map = seconds({"scripts/chooserestaurant.lua"});
    const float options = seconds({"scripts/options.lua"});
    const float upgrades = seconds({"scripts/upgrade.lua", "scripts/careerupgrade.lua"});
    const float intro = seconds({"scripts/levelintro.lua"});
    const float over = seconds({"scripts/levelover.lua"});
    const float hiscore = seconds({"scripts/hiscore.lua"});
    const float corner = seconds({"scripts/zelscorner1.lua"});
    const float run = static_cast<float>(static_cast<uint32_t>(mRunClock.GetTime())) / 1000.0f;
    // What remains of the run after this sum is printed as its own column: a run of 100 seconds
    // with 60 on screens and 30 in levels leaves 10. The screen still on top has not been booked
    // yet, so its current stay falls into that remainder.
    const float accounted = menu + pause + help + comics + map + options + upgrades + intro + over + hiscore +
                            corner + mCareerPlayTime + mEndlessPlayTime;
    TPlatform* platform = TPlatform::GetInstance();
    // The arguments must follow the format exactly: fourteen floats, then four integers. The first
    // two strings have no comma between them because the stamp brings its own. Full screen is read
    // from the global section, the sound values from the current profile.
    std::fprintf(mPlayLog,
                 "SessionData, %s%s, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %d, %d, %d, %d\n",
                 mStartTimeStamp.c_str(), platform ? platform->GetVersion() : "", menu, mCareerPlayTime,
                 mEndlessPlayTime, pause, help, comics, map, options, upgrades, intro, over, hiscore, corner,
                 run - accounted, mPrefs->GetInt("fullscreen", 1, -1), GetProfileInt("soundoff", 0),
                 GetProfileInt("soundlevel", 750), GetProfileInt("musiclevel", 750));
    std::fflush(mPlayLog);
}
