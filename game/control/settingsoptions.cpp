// What is being played, and the display and sound options of the profile.
#include "control/settings.h"

#include "base/debug.h"
#include "hiscore/qmhiscores.h"
#include "platform/platform.h"
#include "sound/soundmanager.h"
#include "store/prefs.h"
#include "store/stringtable.h"

#include <algorithm>
#include <cstdlib>

// Holds the choice of mode, level and restaurant, and carries the stored options over to the
// platform and the sound manager. A change of mode or level goes through SelectScoreTable, which
// keeps the table name and the high-score client in step. Full screen belongs to the whole game
// and is stored in section -1, while volumes and mute are read and written through the profile
// helpers. Because of that, SetSoundForCurrentUser has to run again for another profile's volumes
// to be heard.
const char* const TSettings::GAMEMODE_SCORE_NAMES[4] = {"mapleturn2_career", "mapleturn2_easy",
                                                         "mapleturn2_medium", "mapleturn2_hard"};
// The order is the restaurant index, and the names double as folder names.
const char* const TSettings::RESTAURANT_NAMES[TSettings::kNumRestaurants] = {"cafe",     "italian",  "mexican",
                                                                           "japanese", "skylight", "blimp"};

namespace {

const char kFullscreen[] = "fullscreen";
const char kSoundLevel[] = "soundlevel";
const char kMusicLevel[] = "musiclevel";
const char kSoundOff[] = "soundoff";
const int kDefaultVolume = 750;

// Sound types: the game's effects, its music, and sounds that name none.
const int kEffectsType = 1000;
const int kMusicType = 1001;
const int kDefaultType = 0;

const int kDisplayWidth = 800;
const int kDisplayHeight = 600;

// Null when there is no platform, so callers must test the result.
TSoundManager* SoundManager()
{
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetSoundManager() : nullptr;
}

} // namespace

void TSettings::SetCurrentGameMode(int mode)
{
    // A refused mode leaves both the old mode and its score table in place.
    if (mode < kCareerMode || mode > kEndlessMode)
        return;
    mGameMode = mode;
    SelectScoreTable();
}

void TSettings::SetCurrentLevel(int level)
{
    mLevel = level;
    SelectScoreTable();
}

void TSettings::SelectScoreTable()
{
    int index = 0;
    // Endless levels 1 and 2 map to entries 2 and 3, medium and hard; any other level takes entry
    // 1, easy. Career uses entry 0 whatever the level. Both setters end here, so they can be
    // called in either order.
    if (mGameMode == kEndlessMode)
        index = (mLevel == 1 || mLevel == 2) ? mLevel + 1 : 1;
    mScoreTable = GAMEMODE_SCORE_NAMES[index];
    // The name is kept in mScoreTable even without a client.
    if (mHiscores)
        mHiscores->SetProperty(TQmHiscores::kCategoryType, mScoreTable.c_str());
}

void TSettings::SetCurrentRestaurant(int restaurant)
{
    // Every per-restaurant table has six rows.
    if (restaurant < 0 || restaurant >= kNumRestaurants) {
        // Restaurant 7 becomes 5 and -2 becomes 0.
        const int kept = std::clamp(restaurant, 0, kNumRestaurants - 1);
        WriteDbg("Settings: no restaurant %d; taking %d", restaurant, kept);
        restaurant = kept;
    }
    mRestaurant = restaurant;
}

str TSettings::GetCurrentRestaurantName()
{
    // mRestaurant is public and can be written past the setter, so the range is tested again
    // before indexing.
    if (mRestaurant < 0 || mRestaurant >= kNumRestaurants)
        return str();
    return str(RESTAURANT_NAMES[mRestaurant]);
}

str TSettings::GetCurrentRestaurantFolder()
{
    // Restaurant 1 gives "restaurants/italian/".
    return str("restaurants/") + GetCurrentRestaurantName() + "/";
}

int TSettings::GetCurrentRestaurantID()
{
    // Counted from 1, unlike the index: restaurant 0 has ID 1.
    return mRestaurant + 1;
}

void TSettings::ReadHighScoreMode()
{
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    // Without a string table, or with text that is no number, the mode is 0.
    const int mode = strings ? std::atoi(strings->GetString("highscoremode").c_str()) : 0;
    // Only 0 (online with accounts) and 1 (online without) stay; anything
    // else means local tables only.
    mHighScoreMode = (mode == 0 || mode == 1) ? static_cast<unsigned int>(mode) : 2u;
}

bool TSettings::IsFullScreen()
{
    TPlatform* platform = TPlatform::GetInstance();
    return platform && platform->IsFullscreen();
}

bool TSettings::ToggleFullScreen()
{
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform)
        return false;
    const bool on = !platform->IsFullscreen();
    // The option is stored only after the platform accepted the switch, so a failed attempt leaves
    // the saved value as it was.
    if (!platform->SetFullscreen(on))
        return false;
    mPrefs->SetInt(kFullscreen, on ? 1 : 0, -1, true);
    return true;
}

void TSettings::UpdateFullScreen()
{
    // Stores the state the display is really in, for changes that did not come through
    // ToggleFullScreen.
    mPrefs->SetInt(kFullscreen, IsFullScreen() ? 1 : 0, -1, true);
}

void TSettings::InitGameToSettings()
{
    // Full screen is the default when nothing is stored; a stored value other than 1 opens a
    // window.
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->SetDisplay(kDisplayWidth, kDisplayHeight, mPrefs->GetInt(kFullscreen, 1, -1) == 1);
    SetSoundForCurrentUser();
}

void TSettings::SetSoundForCurrentUser()
{
    TSoundManager* sound = SoundManager();
    if (!sound)
        return;
    // A damaged value never makes a sound louder than full.
    const float effects = std::clamp(GetProfileInt(kSoundLevel, kDefaultVolume), 0, 1000) / 1000.0f;
    const float music = std::clamp(GetProfileInt(kMusicLevel, kDefaultVolume), 0, 1000) / 1000.0f;
    const bool off = GetProfileInt(kSoundOff, 0) != 0;
    // Mute works on the overall volume alone. The volumes by type are set even while muted, so
    // ToggleSoundMute can bring the sound back without reading the levels again.
    sound->SetTypeVolume(kEffectsType, effects);
    sound->SetTypeVolume(kDefaultType, effects);
    sound->SetTypeVolume(kMusicType, music);
    sound->SetVolume(off ? 0.0f : 1.0f);
}

void TSettings::ToggleSoundMute()
{
    // A stored 0 becomes 1 and a stored 1 becomes 0; the new value is saved before the sound
    // manager is looked for, so it is kept even without one.
    const int off = (GetProfileInt(kSoundOff, 0) + 1) % 2;
    SetProfileInt(kSoundOff, off, true);
    if (TSoundManager* sound = SoundManager())
        sound->SetVolume(off == 0 ? 1.0f : 0.0f);
}
