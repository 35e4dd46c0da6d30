// The generated animation files of the asset tree, played by the engine's player: frames
// advance, looping clips keep playing and the clips the game waits for end on their last frame.
// The files are copied from the repository's assets/ into the fixture's resource folder; each
// sheet is replaced by a stand-in of the same size (the fixture's surfaces read "W H").

#include "qmlib/anim/animfixture.h"

#include "anim/animatedtexture.h"
#include "anim/animation.h"

#include <fstream>
#include <set>
#include <sstream>

using namespace animtest;

namespace {

class GeneratedArtTest : public AnimTest {
protected:
    static std::string Repo()
    {
        std::string f = __FILE__;
        for (int i = 0; i < 4; ++i)
            f = f.substr(0, f.rfind('/'));
        return f;
    }
    static std::string Attr(const std::string& text, size_t from, const std::string& name)
    {
        const size_t p = text.find(" " + name + "=\"", from);
        if (p == std::string::npos)
            return std::string();
        const size_t v = p + name.size() + 3;
        return text.substr(v, text.find('"', v) - v);
    }
    // Copies the XML twin of an animation from the tree, with a stand-in sheet.
    void Use(const std::string& anm)
    {
        std::ifstream in(Repo() + "/assets/" + anm + ".xml", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string xml = text.str();
        ASSERT_FALSE(xml.empty()) << anm << ".xml is not in the tree";
        Write(anm + ".xml", xml);
        const size_t img = xml.find("<img ");
        ASSERT_NE(img, std::string::npos);
        const std::string folder = anm.substr(0, anm.rfind('/') + 1);
        WriteSheet(folder + Attr(xml, img, "name"), std::stoi(Attr(xml, img, "w")), std::stoi(Attr(xml, img, "h")));
    }
    // Plays a clip; the time it took to end, or -1 when it still plays after limit ms.
    int PlayToEnd(TAnimation& a, const char* clip, int limit = 5000)
    {
        a.Play(clip, false);
        for (int t = 0; t <= limit; t += 10) {
            if (!a.IsPlaying())
                return t;
            Advance(10);
        }
        return -1;
    }
    // The distinct frames a clip shows within ms.
    std::set<int> Shown(TAnimation& a, const char* clip, int ms)
    {
        std::set<int> seen;
        a.Play(clip, false);
        for (int t = 0; t < ms; t += 10) {
            seen.insert(a.GetCurrentFrame());
            Advance(10);
        }
        return seen;
    }
    static bool Has(const std::shared_ptr<TAnimatedTexture>& t, int frame, const char* name, int* x = nullptr,
                    int* y = nullptr)
    {
        return t->GetAnchorPoint(frame, str(name), x, y);
    }
};

const char* const kFigures[] = {"old_male",        "young_female",   "bookworm_female",
                                "cellphone_male",  "business_female", "fitness_female",
                                "mom_female",      "dad_male",        "kid_male"};

TEST_F(GeneratedArtTest, CustomerClipsLoopOrEndWhereTheGameWaits)
{
    for (const char* fig : kFigures) {
        SCOPED_TRACE(fig);
        const std::string file = std::string("customers/") + fig + "/anim.anm";
        Use(file);
        TAnimation a;
        a.SetClock(&mClock);
        ASSERT_TRUE(a.Init(str(file.c_str()), "anim.png?palettized", ""));
        std::shared_ptr<TAnimatedTexture> t = a.GetAnimatedTexture();
        ASSERT_TRUE(t);
        EXPECT_GE(a.GetNumFrames(), 64);
        int x = 0, y = 0;
        ASSERT_TRUE(Has(t, 0, "sit_offset", &x, &y));
        EXPECT_EQ(y, -36);
        EXPECT_EQ(Has(t, 0, "baby"), std::string(fig) == "mom_female");
        // Feet on the line point: half the frame height below the registration point.
        const TRect box = t->BoundingBox(0);
        EXPECT_EQ(box.bottom - box.top, 128);
        EXPECT_EQ(-box.top, 64);

        // Standing and seated poses keep playing, through all their frames.
        EXPECT_EQ(Shown(a, "Stand", 800).size(), 4u);
        EXPECT_TRUE(a.IsPlaying());
        EXPECT_TRUE(Has(t, a.GetCurrentFrame(), "hide_legs"));
        a.Play("ReadMenu", false);
        EXPECT_TRUE(Has(t, a.GetCurrentFrame(), "menu"));
        EXPECT_TRUE(Has(t, a.GetCurrentFrame(), "legs"));
        EXPECT_FALSE(Has(t, a.GetCurrentFrame(), "hide_legs"));
        EXPECT_EQ(PlayToEnd(a, "Eat", 3000), -1);

        // The clips the game waits for end, on their last frame.
        const int drink = PlayToEnd(a, "Drink");
        EXPECT_GT(drink, 0);
        EXPECT_EQ(a.GetCurrentFrame(), 34);
        EXPECT_GT(PlayToEnd(a, "Leave2"), 0);
        EXPECT_EQ(a.GetCurrentFrame(), 57);
        EXPECT_TRUE(Has(t, 57, "hide_legs"));
        EXPECT_GT(PlayToEnd(a, "Ditch1"), 0);
        EXPECT_EQ(a.GetCurrentFrame(), 63);
    }
}

TEST_F(GeneratedArtTest, MomHoldsHerBabyInTheSeatedBabyClips)
{
    Use("customers/mom_female/anim.anm");
    Use("customers/mom_female/baby.anm");
    TAnimation mom, baby;
    mom.SetClock(&mClock);
    baby.SetClock(&mClock);
    ASSERT_TRUE(mom.Init("customers/mom_female/anim.anm", "anim.png?palettized", ""));
    ASSERT_TRUE(baby.Init("customers/mom_female/baby.anm", "baby.png?palette=customers/mom_female/red_baby.pal", ""));
    std::shared_ptr<TAnimatedTexture> t = mom.GetAnimatedTexture();
    for (const char* clip : {"ReadMenu_Baby", "Eat_Baby", "Idle_Baby", "CallWaiter_Baby"}) {
        SCOPED_TRACE(clip);
        mom.Play(clip, false);
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(Has(t, mom.GetCurrentFrame(), "baby"));
            Advance(100);
        }
        EXPECT_TRUE(mom.IsPlaying());
    }
    EXPECT_GT(PlayToEnd(mom, "Drink_Baby"), 0);
    EXPECT_EQ(PlayToEnd(baby, "Happy", 3000), -1);
    EXPECT_GT(PlayToEnd(baby, "Sad"), 0);
}

TEST_F(GeneratedArtTest, HeroineWalksCarriesAndSettles)
{
    Use("zel/lower.anm");
    Use("zel/upper.anm");
    Use("zel/idle.anm");
    TAnimation lower, upper, idle;
    for (TAnimation* a : {&lower, &upper, &idle})
        a->SetClock(&mClock);
    ASSERT_TRUE(lower.Init("zel/lower.anm", "", ""));
    ASSERT_TRUE(upper.Init("zel/upper.anm", "", ""));
    ASSERT_TRUE(idle.Init("zel/idle.anm", "", ""));

    // The walk cycles through its frames and keeps going until the code changes it.
    EXPECT_EQ(Shown(lower, "SideLower", 660).size(), 6u);
    EXPECT_TRUE(lower.IsPlaying());
    EXPECT_EQ(Shown(lower, "ForwardLower", 440).size(), 4u);

    // Every frame of the carrying clips has the hand points; the side ones face right.
    std::shared_ptr<TAnimatedTexture> t = upper.GetAnimatedTexture();
    for (const char* clip : {"TwoHandForwardUpper", "TwoHandBackwardUpper", "TwoHandSideUpper"}) {
        SCOPED_TRACE(clip);
        upper.Play(clip, false);
        for (int i = 0; i < 8; ++i) {
            int x = 0, y = 0;
            EXPECT_TRUE(Has(t, upper.GetCurrentFrame(), "hand1", &x, &y));
            EXPECT_LT(y, 0);
            EXPECT_TRUE(Has(t, upper.GetCurrentFrame(), "hand2"));
            if (std::string(clip) == "TwoHandSideUpper") {
                EXPECT_GT(x, 0);
            }
            Advance(55);
        }
    }
    // Stopping: the transition ends; the whole-body idles end; the phone call goes on.
    EXPECT_GT(PlayToEnd(upper, "TransToIdleForwardUpper"), 0);
    for (const char* clip : {"Idle1", "Idle2", "Idle3", "PodiumDone"}) {
        SCOPED_TRACE(clip);
        EXPECT_GT(PlayToEnd(idle, clip), 0);
    }
    EXPECT_EQ(PlayToEnd(idle, "Phone", 3000), -1);
    // Registration point at the feet: the sort box of the overlay stands on her position.
    EXPECT_EQ(idle.GetAnimatedTexture()->BoundingBox().bottom, 6);
}

TEST_F(GeneratedArtTest, EffectsTheGameWaitsForEndAndTheCoinFlipLasts)
{
    for (const char* f : {"ui/heartgrow.anm", "ui/angersmoke.anm", "ui/foodpoof.anm", "ui/personpoof.anm",
                          "ui/coinflip.anm", "furniture/ticketstation.anm", "furniture/spill.anm"})
        Use(f);
    auto play = [&](const char* file, const char* clip, int limit) {
        TAnimation a;
        a.SetClock(&mClock);
        EXPECT_TRUE(a.Init(file, "", "")) << file;
        return PlayToEnd(a, clip, limit);
    };
    for (const char* f : {"ui/heartgrow.anm", "ui/angersmoke.anm", "ui/foodpoof.anm", "ui/personpoof.anm",
                          "furniture/ticketstation.anm", "furniture/spill.anm"}) {
        SCOPED_TRACE(f);
        EXPECT_GT(play(f, "DoAnim", 3000), 0);
    }
    EXPECT_EQ(play("ui/coinflip.anm", "DoAnim", 1500), -1);
}

} // namespace
