// The customer configuration: entries to definitions, and the bundled file.

#include "floor/customersettings.h"

#include "xml/xmlnode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Puts the entries under the root element that the settings read. The two broken or empty
// documents in the table below are passed without it.
std::string Doc(const std::string& entries)
{
    return "<dataroot>" + entries + "</dataroot>";
}

TEST(CustomerSettings, EntriesMakeDefinitions)
{
    // One row is one document and one id to look up. An empty member list checks no figures, and a
    // null check function is skipped, so a row states just what it is about.
    struct Case {
        const char* what;
        std::string doc;
        const char* id;
        // Member figures, and one checked value.
        std::vector<std::string> members;
        std::function<bool(const TCustomerDef&)> check;
    };
    // Keys take effect in document order. The figure key fills all six members and a numbered
    // override then replaces one, so graphicOverride2 after old_male changes index 1, while the
    // same override placed before it is lost.
    const std::vector<Case> cases = {
        {"an override after the figure replaces that member",
         Doc("<c><id>a</id><graphicType>old_male</graphicType><graphicOverride2>kid_male</graphicOverride2></c>"), "a",
         {"old_male", "kid_male", "old_male", "old_male", "old_male", "old_male"}, nullptr},
        {"an override before the figure is overwritten",
         Doc("<c><id>a</id><graphicOverride2>kid_male</graphicOverride2><graphicType>old_male</graphicType></c>"), "a",
         {"old_male", "old_male", "old_male", "old_male", "old_male", "old_male"}, nullptr},
        {"an empty override keeps the figure",
         Doc("<c><id>a</id><graphicType>dad_male</graphicType><graphicOverride3></graphicOverride3></c>"), "a",
         {"dad_male", "dad_male", "dad_male", "dad_male", "dad_male", "dad_male"}, nullptr},
        {"the first of two equal ids",
         Doc("<c><id>a</id><graphicType>old_male</graphicType></c><c><id>a</id><graphicType>kid_male</graphicType></c>"),
         "a", {"old_male", "old_male", "old_male", "old_male", "old_male", "old_male"}, nullptr},
        {"ids are exact", Doc("<c><id>A</id><graphicType>kid_male</graphicType></c>"), "a",
         {"old_male", "old_male", "old_male", "old_male", "old_male", "old_male"},
         [](const TCustomerDef& d) { return d.states[2].madTime == TCustomerDef().states[2].madTime; }},
        {"an entry without id is passed over",
         Doc("<c><graphicType>kid_male</graphicType></c><c><id>a</id><graphicType>dad_male</graphicType></c>"), "a",
         {"dad_male", "dad_male", "dad_male", "dad_male", "dad_male", "dad_male"}, nullptr},
        {"times stay in ms, a negative mad time too",
         Doc("<c><id>a</id><ready_MadMS>-4000</ready_MadMS><eating_DurationMS>6500.5</eating_DurationMS></c>"), "a", {},
         [](const TCustomerDef& d) { return d.states[2].madTime == -4000 && d.states[4].duration == 6500.5f; }},
        {"whole keys are read as integers",
         Doc("<c><id>a</id><dessertMood>2.9</dessertMood><noiseMood>x</noiseMood><noiseEffect>3</noiseEffect></c>"),
         "a", {}, [](const TCustomerDef& d) { return d.dessertMood == 2 && d.noiseMood == 0 && d.noiseEffect == 3; }},
        {"the state entries start at 0, the minimum time at 1000",
         Doc("<c><id>a</id><check_HappyMS>3000</check_HappyMS></c>"), "a", {},
         [](const TCustomerDef& d) {
             // Indexes follow the customer states: check_HappyMS lands in states[7]. An entry that
             // is found starts with zero times, unlike the default definition for an unknown id,
             // whose times are above zero.
             return d.minStateTime == 1000 && d.states[0].happyTime == 0 && d.states[0].madTime == 0 &&
                    d.states[7].happyTime == 3000 && d.states[7].madTime == 0 && d.states[8].duration == 0;
         }},
        {"patience is fixed by state",
         Doc("<c><id>a</id></c>"), "a", {},
         [](const TCustomerDef& d) {
             // The entry holds nothing but an id, so these flags can't come from the document.
             // States 0, 2, 3, 5, 7 and 11 have patience; the deciding and eating states 1, 4 and
             // 6 run on a duration instead.
             const bool patience[12] = {true, false, true, true, false, true, false, true, false, false, false, true};
             for (int i = 0; i < 12; ++i)
                 if (d.states[i].hasPatience != patience[i])
                     return false;
             return true;
         }},
        {"keys outside an entry's set change nothing, a later key wins",
         Doc("<c><id>a</id><colour>x</colour><baseTip>5</baseTip><baseTip>7.5</baseTip></c>"), "a", {},
         [](const TCustomerDef& d) { return d.baseTip == 7.5f && d.moodTip == TCustomerDef().moodTip; }},
        {"a figure name is cut to 127 characters",
         Doc("<c><id>a</id><graphicType>" + std::string(200, 'x') + "</graphicType></c>"), "a", {},
         [](const TCustomerDef& d) { return std::strlen(d.memberGraphicName[5]) == 127; }},
        {"an unknown id gets the default definition", Doc("<c><id>b</id></c>"), "a",
         {"old_male", "old_male", "old_male", "old_male", "old_male", "old_male"},
         [](const TCustomerDef& d) { return d.states[0].madTime > 0 && d.states[4].duration > 0; }},
        {"a file broken before the entry's id gets the default definition", "<dataroot><c><i", "a",
         {"old_male", "old_male", "old_male", "old_male", "old_male", "old_male"}, nullptr},
        {"no file", "", "a", {"old_male", "old_male", "old_male", "old_male", "old_male", "old_male"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row builds its own settings, so no entry of an earlier row can answer a later
        // lookup.
        TCustomerSettings settings(c.doc.c_str());
        const TCustomerDef def = settings.CreateCustomerDefinition(c.id);
        // The message counts members from 0 here, while the override keys count from 1: "member 1"
        // is the one that graphicOverride2 sets.
        for (size_t i = 0; i < c.members.size(); ++i)
            EXPECT_STREQ(def.memberGraphicName[i], c.members[i].c_str()) << "member " << i;
        if (c.check) {
            EXPECT_TRUE(c.check(def));
        }
    }
}

TEST(CustomerSettings, UpdateTakesNoNulls)
{
    // Empty settings are enough, because the update works on the entry and definition handed to
    // it.
    TCustomerSettings settings("");
    TCustomerDef def;
    def.baseTip = 3;
    // A null entry must leave the definition as it was. The tip of 3 is set beforehand so that a
    // reset to defaults would show.
    settings.UpdateCustomerDef(nullptr, &def);
    EXPECT_EQ(def.baseTip, 3);
    TXmlNode entry;
    // There is no result to compare with a null definition; the check is that the call returns.
    settings.UpdateCustomerDef(&entry, nullptr);
}

// The bundled file: every entry has every key; the kinds the game needs.
TEST(CustomerSettings, TheBundledFile)
{
    std::string text;
    // The file is read from the source assets in binary mode, so its bytes reach the parser
    // without newline translation.
    FILE* f = std::fopen((std::string(QM_SOURCE_ASSETS) + "/config/customer.xml").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[4096];
    size_t n;
    // The last block is usually shorter than the buffer, so n bytes are appended and not the whole
    // buffer. A count of 0 ends the loop.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    // The text is parsed here as well as by the settings. The raw nodes show whether a key is
    // written in the file, which a finished definition can't tell, since an absent key leaves a
    // value there too.
    TXmlNode doc;
    doc.ParseString(text.c_str());
    TXmlNode* root = doc.GetChild("dataroot");
    ASSERT_NE(root, nullptr);
    TCustomerSettings bundled(text.c_str());

    // The full key set of an entry. A key added to the configuration belongs here too, or an entry
    // that lacks it will go unnoticed.
    const char* const keys[] = {
        "id", "graphicType", "graphicOverride1", "graphicOverride2", "graphicOverride3", "graphicOverride4",
        "graphicOverride5", "graphicOverride6", "timeMood", "colorMood", "baseTip", "moodTip", "spillChance",
        "spillTimer", "dessertMood", "noiseRate", "noiseRangeX", "noiseRangeY", "noiseMood", "noiseEffect",
        "waiting_MadMS", "deciding_DurationMS", "ready_HappyMS", "ready_MadMS", "ordered_HappyMS", "ordered_MadMS",
        "eating_DurationMS", "orderdessert_HappyMS", "orderdessert_MadMS", "eatingdessert_DurationMS",
        "check_HappyMS", "check_MadMS", "snack_HappyMS", "snack_MadMS"};
    // These lists are filled during the walk and judged after it, because they ask about the file
    // as a whole and not about one entry.
    std::vector<std::string> figures, families, noisy;
    TXmlNode* entry = nullptr;
    root->ResetChildren();
    while (root->GetNextChild(nullptr, &entry)) {
        // An entry without an id can't be looked up, so it is passed over here just as the
        // settings do.
        if (!entry->GetChild("id"))
            continue;
        const std::string id = entry->GetChildContent("id").c_str();
        SCOPED_TRACE(id);
        for (const char* key : keys)
            EXPECT_NE(entry->GetChild(key), nullptr) << key;
        const TCustomerDef def = bundled.CreateCustomerDefinition(id.c_str());
        figures.push_back(def.graphicName);
        // Pacing: a walk-out from the line after 60 to 90 s, and so on.
        EXPECT_GE(def.states[0].madTime * 6, 60000);
        // Six mad times make up the wait in the line, so a single one has to lie between 10000 and
        // 15000 ms.
        EXPECT_LE(def.states[0].madTime * 6, 90000);
        EXPECT_GE(def.states[1].duration, 3000);
        EXPECT_LE(def.states[1].duration, 6000);
        // Ready and check, states 2 and 7, share one set of bounds.
        for (int s : {2, 7}) {
            EXPECT_GE(def.states[s].happyTime, 3000);
            EXPECT_LE(def.states[s].happyTime, 5000);
            EXPECT_GE(def.states[s].madTime, 6000);
            EXPECT_LE(def.states[s].madTime, 12000);
        }
        EXPECT_GE(def.states[3].happyTime, 8000);
        EXPECT_LE(def.states[3].happyTime, 12000);
        EXPECT_GE(def.states[3].madTime, 10000);
        EXPECT_LE(def.states[3].madTime, 15000);
        EXPECT_GE(def.states[4].duration, 5000);
        EXPECT_LE(def.states[4].duration, 9000);
        EXPECT_GE(def.states[6].duration, 3000);
        EXPECT_LE(def.states[6].duration, 5000);
        // State 11 is the snack, whose mad time alone is bounded here.
        EXPECT_GE(def.states[11].madTime, 8000);
        EXPECT_LE(def.states[11].madTime, 12000);
        EXPECT_GE(def.spillChance, 0.05f);
        EXPECT_LE(def.spillChance, 0.3f);
        EXPECT_GE(def.noiseRate, 4);
        EXPECT_LE(def.noiseRate, 8);
        // The baby is looked for in all six members: a mother stands only as
        // the type's figure or as member 1.
        if (std::strcmp(def.graphicName, "mom_female") != 0) {
            // The loop starts at index 1 because index 0 is the place where a mother may stand.
            // The message adds 1 to match the numbers of the override keys.
            for (int i = 1; i < TCustomerDef::kMembers; ++i)
                EXPECT_STRNE(def.memberGraphicName[i], "mom_female") << "member " << i + 1;
        }
        // The word may stand anywhere in the id. Such a type must open with mother, father and
        // kid, in that order; members 4 to 6 are free apart from the rule on mothers.
        if (id.find("family") != std::string::npos) {
            families.push_back(id);
            EXPECT_STREQ(def.memberGraphicName[0], "mom_female");
            EXPECT_STREQ(def.memberGraphicName[1], "dad_male");
            EXPECT_STREQ(def.memberGraphicName[2], "kid_male");
        }
        if (std::strcmp(def.memberGraphicName[0], "cellphone_male") == 0 && def.noiseMood >= 6)
            noisy.push_back(id);
    }
    // The search runs over each type's own figure, so one that appears merely as an override
    // doesn't count. Further figures in the file do no harm.
    for (const char* figure : {"old_male", "young_female", "bookworm_female", "cellphone_male", "business_female",
                               "fitness_female", "mom_female", "dad_male", "kid_male"})
        EXPECT_NE(std::find(figures.begin(), figures.end(), figure), figures.end()) << figure;
    EXPECT_GE(families.size(), 2u);
    EXPECT_GE(noisy.size(), 1u);
}

} // namespace
