/*
 * Reads a small XML level into plain members and later puts them into an open game. Load does the
 * parsing and checking and touches no game; Apply then replaces the game's tables, places the
 * kitchen and bench, and hands goals and schedule to the level manager. Load must have succeeded
 * before Apply, which relies on its checks and tests only for a null game or game data.
 */
#include "fixturelevel.h"

#include "fixturetable.h"

#include "control/game.h"
#include "control/gamedata.h"

#include "floor/dishcart.h"
#include "floor/table.h"

#include "xml/xmlnode.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Takes four comma-separated integers and refuses an empty or inverted box: "250,100,320,170"
// passes, "10,10,10,50" fails because right equals left. The sizes are compared only once all four
// numbers were read. A refused text may still have changed *box, so the result decides whether it
// counts.
bool ReadBox(const str& text, TRect* box)
{
    return std::sscanf(text.c_str(), "%d,%d,%d,%d", &box->left, &box->top, &box->right, &box->bottom) == 4 &&
           box->right > box->left && box->bottom > box->top;
}

// Other letters give eNoColor instead of an error.
eCustomerColors Colour(char c)
{
    switch (c) {
    case 'r': return eRed;
    case 'b': return eBlue;
    case 'g': return eGreen;
    case 'y': return eYellow;
    case 'p': return ePurple;
    default: return eNoColor;
    }
}

} // namespace

// Tables and groups are appended to what the object already holds, so use a fresh object for each
// file. After a failure the members may be partly filled.
bool TFixtureLevel::Load(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read the level " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    TXmlNode doc;
    doc.ParseString(text.str().c_str());
    TXmlNode* level = doc.GetChild("level");
    if (!level) {
        *error = path + ": no <level>";
        return false;
    }
    // The fallback serves a missing or empty attribute only; text that is no number becomes 0
    // through atof. The integer settings drop any fraction, so "2.9" gives 2.
    const auto number = [&](const char* name, double fallback) {
        const str v = level->GetAttribute(name);
        return v.length() ? std::atof(v.c_str()) : fallback;
    };
    mRestaurant = static_cast<int>(number("restaurant", 0));
    mLevel = static_cast<int>(number("level", 3));
    mGoal = static_cast<int>(number("goal", 0));
    mExpert = static_cast<int>(number("expert", 0));
    mDuration = static_cast<float>(number("duration", 0));
    mPenalty = static_cast<int>(number("penalty", -500));
    mSnackChance = static_cast<int>(number("snackchance", 0));
    if (mRestaurant < 0 || mRestaurant > 5 || mLevel < 0 || mLevel > 9) {
        *error = path + ": no such restaurant or level";
        return false;
    }

    str name;
    TXmlNode* child = nullptr;
    level->ResetChildren();
    while (level->GetNextChild(&name, &child)) {
        // Elements with other names are skipped without an error.
        if (name == str("table")) {
            TTableSpec t;
            t.seats = child->GetAttribute("seats").to_int();
            t.at = TPoint(child->GetAttribute("x").to_int(), child->GetAttribute("y").to_int());
            t.colours = child->GetAttribute("colours").c_str();
            if (t.seats != 2 && t.seats != 4 && t.seats != 6) {
                *error = path + ": a table has 2, 4 or 6 seats";
                return false;
            }
            mTables.push_back(t);
        } else if (name == str("kitchen")) {
            // Both boxes must be valid, so after a successful load the two flags are equal: both
            // true with a kitchen element, both false without one.
            mHasTicket = ReadBox(child->GetAttribute("ticket"), &mTicket);
            mHasDishCart = ReadBox(child->GetAttribute("dishcart"), &mDishCart);
            if (!mHasTicket || !mHasDishCart) {
                *error = path + ": the kitchen needs a ticket and a dishcart box (left,top,right,bottom)";
                return false;
            }
        } else if (name == str("bench")) {
            mBench = true;
        } else if (name == str("group")) {
            TLevelManager::TScheduledGroup g;
            // A group without a delay gets 0, as atof reads an empty text as 0.
            g.delay = static_cast<float>(std::atof(child->GetAttribute("delay").c_str()));
            g.type = child->GetAttribute("type");
            g.colours = child->GetAttribute("colours");
            if (!g.type.length() || !g.colours.length() || g.colours.length() > 8) {
                *error = path + ": a group needs a type and 1 to 8 colours";
                return false;
            }
            mGroups.push_back(g);
        }
    }
    return true;
}

void TFixtureLevel::Apply(TGame* game) const
{
    TGameData* d = game ? game->GetGameData() : nullptr;
    if (!d)
        return;
    // The game data holds its tables as raw pointers, so each is deleted before its entry is
    // dropped.
    while (!d->mTables.empty()) {
        delete d->mTables.back();
        d->mTables.pop_back();
    }
    int n = 0;
    for (const TTableSpec& t : mTables) {
        // The array always has six entries, whatever the seat count: "rb" gives eRed, eBlue and
        // four times eNoColor. Letters after the sixth are ignored.
        eCustomerColors colours[6];
        for (int i = 0; i < 6; ++i)
            colours[i] = i < static_cast<int>(t.colours.size()) ? Colour(t.colours[i]) : eNoColor;
        d->mTables.push_back(new TFixtureTable(n++, t.seats, colours, t.at));
    }
    if (mHasTicket) {
        d->mTicketStation.SetHitBox(mTicket);
        // The standing spot is the middle of the box's bottom edge: 250,100,320,170 gives (285,
        // 170).
        d->mTicketStation.SetStandingSpot(TPoint((mTicket.left + mTicket.right) / 2, mTicket.bottom));
    }
    if (mHasDishCart) {
        d->mDishCart->SetHitBox(mDishCart);
        d->mDishCart->SetStandingSpot(TPoint((mDishCart.left + mDishCart.right) / 2, mDishCart.bottom));
    }
    TLevelManager* level = d->mLevelManager;
    // The bench is set in both the layout and the station, and also when false, so a level without
    // one clears an earlier bench.
    level->GetLayout()->SetStation(TLevelLayout::kBench, mBench);
    d->mBench.SetPresent(mBench);
    level->SetGoals(mGoal, mExpert);
    level->SetLevelDuration(mDuration);
    level->SetLeavePenalty(mPenalty);
    level->SetSchedule(mGroups, mSnackChance);
    // These two calls come last, when the new tables, boxes and bench are in place; the old tables
    // are already deleted by then.
    d->UpdateTables();
    game->BuildStationList();
}
