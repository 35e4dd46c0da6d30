/*
 * Turns the customer configuration text into tuning records on request. The constructors parse the
 * text once into a node tree; a lookup then walks the children of "dataroot", and the first entry
 * with the wanted id is copied field by field into a fresh record. An unknown id or an unusable
 * text leads to the default definition and a debug line, so callers get a usable record either
 * way. Lookups move the tree's own child cursors, which is why they rewind them first.
 */
#include "floor/customersettings.h"

#include "control/settings.h"

#include "base/debug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kConfigFile[] = "assets/config/customer.xml";

// The state entries that keys fill, by key.
struct TStateKey {
    const char* name;
    int state;
    int field;  // 0 happy time, 1 mad time, 2 duration
};

// Maps a key to a state index and one of its three times. "check_MadMS", for instance, fills
// states[7].madTime. The order of rows doesn't matter, as the search compares names.
const TStateKey kStateKeys[] = {
    {"waiting_MadMS", 0, 1},          {"deciding_DurationMS", 1, 2},   {"ready_HappyMS", 2, 0},
    {"ready_MadMS", 2, 1},            {"ordered_HappyMS", 3, 0},       {"ordered_MadMS", 3, 1},
    {"eating_DurationMS", 4, 2},      {"orderdessert_HappyMS", 5, 0},  {"orderdessert_MadMS", 5, 1},
    {"eatingdessert_DurationMS", 6, 2}, {"check_HappyMS", 7, 0},       {"check_MadMS", 7, 1},
    {"snack_HappyMS", 11, 0},         {"snack_MadMS", 11, 1},
};

// Text that doesn't start with a number gives 0, as atof does.
float Decimal(const str& text)
{
    return static_cast<float>(std::atof(text.c_str()));
}

} // namespace

TCustomerSettings::TCustomerSettings()
{
    TSettings* settings = TSettings::GetInstance();
    const str text = settings ? settings->ReadEncryptedFile(kConfigFile) : str();
    Parse(text.c_str());
}

TCustomerSettings::TCustomerSettings(const char* text)
{
    Parse(text);
}

// Null or empty text skips the parser and leaves the tree empty, which the check for "dataroot"
// then reports.
void TCustomerSettings::Parse(const char* text)
{
    if (text && text[0])
        mConfig.ParseString(text);
    if (!mConfig.GetChild("dataroot"))
        WriteDbg("%s: no \"dataroot\"; every customer type gets the default definition", kConfigFile);
}

TCustomerDef TCustomerSettings::DefaultDefinition()
{
    TCustomerDef def;
    def.SetGraphic("old_male");
    return def;
}

TCustomerDef TCustomerSettings::CreateCustomerDefinition(str id)
{
    if (TXmlNode* root = mConfig.GetChild("dataroot")) {
        // The walk's position is kept in the node, so without the rewind a second lookup would go
        // on from where the last one stopped.
        root->ResetChildren();
        TXmlNode* entry = nullptr;
        while (root->GetNextChild(nullptr, &entry)) {
            // An entry without an id can't be asked for and is passed over.
            TXmlNode* key = entry->GetChild("id");
            if (!key || !(key->GetContent() == id))
                continue;
            // Starts from the constructor's defaults, so moods, tips and noise values that the
            // entry leaves out keep them.
            TCustomerDef def;
            UpdateCustomerDef(entry, &def);
            return def;
        }
    }
    WriteDbg("%s: no customer type \"%s\"; it gets the default definition", kConfigFile, id.c_str());
    return DefaultDefinition();
}

void TCustomerSettings::UpdateCustomerDef(TXmlNode* entry, TCustomerDef* def)
{
    if (!entry || !def)
        return;
    // Drops the default times as well: an entry without "ready_HappyMS" ends with 0 there, not the
    // constructor's 4000.
    def->ClearStates();
    str name;
    TXmlNode* child = nullptr;
    entry->ResetChildren();
    while (entry->GetNextChild(&name, &child)) {
        const str value = child->GetContent();
        const char* key = name.c_str();
        int member = 0;
        char tail = 0;
        if (std::strcmp(key, "graphicType") == 0) {
            // Sets all six members, so in an entry this key has to stand before the overrides, or
            // it replaces them.
            def->SetGraphic(value.c_str());
        } else if (std::sscanf(key, "graphicOverride%d%c", &member, &tail) == 1 && member >= 1 &&
                   member <= TCustomerDef::kMembers) {
            // An empty override leaves the member with the figure it already has.
            if (value.length())
                def->SetMemberGraphic(member - 1, value.c_str());
        } else if (std::strcmp(key, "timeMood") == 0) {
            def->timeMood = Decimal(value);
        } else if (std::strcmp(key, "colorMood") == 0) {
            def->colorMood = Decimal(value);
        } else if (std::strcmp(key, "baseTip") == 0) {
            def->baseTip = Decimal(value);
        } else if (std::strcmp(key, "moodTip") == 0) {
            def->moodTip = Decimal(value);
        } else if (std::strcmp(key, "spillChance") == 0) {
            def->spillChance = Decimal(value);
        } else if (std::strcmp(key, "spillTimer") == 0) {
            def->spillTimer = Decimal(value);
        } else if (std::strcmp(key, "dessertMood") == 0) {
            def->dessertMood = std::atoi(value.c_str());
        } else if (std::strcmp(key, "noiseRate") == 0) {
            def->noiseRate = Decimal(value);
        } else if (std::strcmp(key, "noiseRangeX") == 0) {
            def->noiseRangeX = Decimal(value);
        } else if (std::strcmp(key, "noiseRangeY") == 0) {
            def->noiseRangeY = Decimal(value);
        } else if (std::strcmp(key, "noiseMood") == 0) {
            def->noiseMood = std::atoi(value.c_str());
        } else if (std::strcmp(key, "noiseEffect") == 0) {
            def->noiseEffect = std::atoi(value.c_str());
        } else {
            // Keys found in no row, such as "id", are ignored without a message.
            for (const TStateKey& k : kStateKeys) {
                if (std::strcmp(key, k.name) != 0)
                    continue;
                TCustomerDef::TStateEntry& s = def->states[k.state];
                // A reference, so the assignment below writes into the record itself.
                float& field = k.field == 0 ? s.happyTime : k.field == 1 ? s.madTime : s.duration;
                field = Decimal(value);
                break;
            }
        }
    }
}
