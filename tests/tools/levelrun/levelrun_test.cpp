// The level runner: a fixture level played to its end, the same trace for
// the same seed in this process and in a new one (drawn with GL there, with
// screenshots), another trace for another seed, and its bad input.

#include "levelrunner.h"
#include "runtexturedata.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kLevel[] = "tests/fixtures/levels/cafe.xml";
const char kScript[] = "tests/fixtures/levels/cafe.run";

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The trace without the lines a display decides (screenshots).
std::string WithoutShots(const std::string& trace)
{
    std::istringstream in(trace);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find("screenshot") == std::string::npos)
            out += line + "\n";
    return out;
}

bool Has(const std::string& trace, const std::string& part)
{
    return trace.find(part) != std::string::npos;
}

// A scratch folder of the test's own.
struct TScratch {
    TScratch()
    {
        path = fs::temp_directory_path() / ("levelrun-test-" + std::to_string(std::rand()) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TScratch()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// The number of colours of a PNG's pixels, up to a few; -1 when unreadable.
int Colours(const fs::path& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return -1;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return -1;
    std::set<unsigned> seen;
    for (size_t i = 0; i + 2 < pixels.size() && seen.size() < 16; i += 3)
        seen.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
    return static_cast<int>(seen.size());
}

TEST(LevelRunner, AFixtureLevelPlaysToItsEndTheSameWayEachTime)
{
    TRunOptions o;
    o.level = kLevel;
    o.script = kScript;
    o.seed = 3;
    TLevelRunner first(o);
    ASSERT_EQ(first.Run(), TLevelRunner::kDone) << first.Message();
    const std::string trace = first.Trace();
    // What the trace tells: arrivals, the player's actions, states, hearts,
    // visits, hands, sounds, the groups leaving and the level-over dialog.
    for (const char* part : {"0 dialog open scripts/levelintro.lua", "group 0 arrives: couple, 2 customers",
                             "player drags group 0 to table 0", "group 0 seated at table 0", "group 0 state 1",
                             "group 2 arrives: family_small, 3 customers", "zel arrives at", "zel hands 1/0",
                             "group 0 hearts", "sound audio/sfx/sfx_pencil_write_2.ogg", "group 1 state 9",
                             "group 2 leaves table 1", "zel hands 3/0 3/2", "dialog open scripts/levelover.lua",
                             "player stops"})
        EXPECT_TRUE(Has(trace, part)) << part;
    EXPECT_FALSE(Has(trace, "walks out"));

    // Again, in the same process: the same bytes.
    TLevelRunner second(o);
    ASSERT_EQ(second.Run(), TLevelRunner::kDone) << second.Message();
    EXPECT_EQ(second.Trace(), trace);
    EXPECT_EQ(second.Ticks(), first.Ticks());

    // Another seed: another trace.
    o.seed = 4;
    TLevelRunner other(o);
    ASSERT_EQ(other.Run(), TLevelRunner::kDone) << other.Message();
    EXPECT_NE(other.Trace(), trace);
}

TEST(LevelRunner, ANewProcessDrawingWithGLGivesTheSameTraceAndScreenshots)
{
    TScratch scratch;
    const fs::path script = scratch.path / "shots.run";
    // The same play with a screenshot in it.
    std::string text = Read(kScript);
    text.insert(text.find("when group 0 ready click table 0"), "when group 0 ready screenshot seated\n");
    std::ofstream(script) << text;

    TRunOptions o;
    o.level = kLevel;
    o.script = script.string();
    o.seed = 5;
    TLevelRunner here(o);
    ASSERT_EQ(here.Run(), TLevelRunner::kDone) << here.Message();

    // The player's data folder is not touched by the runner.
    const fs::path home = scratch.path / "home";
    fs::create_directories(home);
    const fs::path shots = scratch.path / "shots";
    fs::create_directories(shots);
    const fs::path trace = scratch.path / "trace.txt";
    const std::string command = std::string("XDG_DATA_HOME='") + home.string() + "' '" + LEVELRUN_PROGRAM +
                                "' --gl --screenshots '" + shots.string() + "' --level " + kLevel + " --script '" +
                                script.string() + "' --seed 5 --trace '" + trace.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(WithoutShots(Read(trace)), WithoutShots(here.Trace()));
    EXPECT_TRUE(fs::is_empty(home));

    int width = 0, height = 0;
    ASSERT_TRUE(TRunTextureData::ImageSize((shots / "seated.png").c_str(), &width, &height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    // The HUD's texts are drawn over the black floor.
    EXPECT_GT(Colours(shots / "seated.png"), 2);
}

TEST(LevelRunner, BadInputAndConditionsNeverMet)
{
    TRunOptions o;
    o.level = kLevel;
    struct Case {
        const char* script;
        const char* message;
    };
    const Case bad[] = {
        {"when window letsplay click window letsplay\nat soon key p\n", "line 2"},
        {"# fine\n\nwhen group x ready click table 0\n", "line 3"},
        {"when group 0 hungry click table 0\n", "line 1"},
        {"at 1 drag group 0 table 1\n", "line 1"},
        {"at 1 key pq\n", "line 1"},
        {"at 1 click table\n", "line 1"},
        {"at 1 click table 0 now\n", "line 1"},
        {"at 1 dance\n", "line 1"},
        {"sometime click table 0\n", "line 1"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.script);
        o.scriptText = c.script;
        TLevelRunner runner(o);
        EXPECT_EQ(runner.Run(), TLevelRunner::kBadInput);
        EXPECT_TRUE(Has(runner.Message(), c.message)) << runner.Message();
        EXPECT_EQ(runner.Ticks(), 0);
    }
    // A level file that is not there.
    o.level = "tests/fixtures/levels/none.xml";
    o.scriptText = "at 1 stop\n";
    TLevelRunner missing(o);
    EXPECT_EQ(missing.Run(), TLevelRunner::kBadInput);

    // A condition never met stops the run at the time limit.
    o.level = kLevel;
    o.scriptText = "when window letsplay click window letsplay\nwhen group 7 ready click table 0\n";
    o.limit = 20;
    TLevelRunner waits(o);
    EXPECT_EQ(waits.Run(), TLevelRunner::kOutOfTime);
    EXPECT_TRUE(Has(waits.Message(), "line 2")) << waits.Message();
    EXPECT_EQ(waits.Ticks(), static_cast<int>(20 / 0.016f));
    EXPECT_TRUE(Has(waits.Trace(), "out of time"));

    // The program says so by its status.
    const std::string usage = std::string("'") + LEVELRUN_PROGRAM + "' --level " + kLevel + " 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(usage.c_str())), 2);
}

// A group left in the line walks out; the trace and the score say so.
TEST(LevelRunner, AnUnservedGroupWalksOut)
{
    TRunOptions o;
    o.level = kLevel;
    o.scriptText = "when window letsplay click window letsplay\nwhen group 0 gone stop\n";
    TLevelRunner runner(o);
    ASSERT_EQ(runner.Run(), TLevelRunner::kDone) << runner.Message();
    EXPECT_TRUE(Has(runner.Trace(), "group 0 walks out of the line"));
    EXPECT_TRUE(Has(runner.Trace(), "sound audio/sfx/customer_ditch.ogg"));
    EXPECT_TRUE(Has(runner.Trace(), "group 0 hearts 1"));
}

} // namespace
