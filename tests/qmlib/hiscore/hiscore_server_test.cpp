/*
 * Drives the online half of TQmHiscores against an HTTP server run by the test itself: category
 * lists, score downloads, submissions and failures. A request call only starts the transfer and
 * the reply is taken in while polling, so a test has to poll to the end before it looks at rows or
 * messages. RequestScores takes an index into the category list, which therefore has to be fetched
 * first. What was sent is read from the server's record, and what became of the reply from the
 * client's getters.
 */
#include "qmlib/hiscore/hiscoretestserver.h"

#include "qmlib/hiscore/hiscorefixture.h"

#include <atomic>

using namespace hiscoretest;
using Mode = HiscoreTestServer::Mode;

namespace {

// Expected when the server gives no usable message of its own and no default error is configured.
const char kConnectError[] = "Unable to connect to server. Please try again later.";

// The hook is a plain function and cannot carry state, so the count lives here. It is never reset
// by itself; a test sets it to zero before counting.
std::atomic<int> sSaves{0};
void CountSave(const char*)
{
    ++sSaves;
}

class HiscoreServerTest : public HiscoreFixture {
protected:
    HiscoreServerTest() : mServer(kKey) {}
    // The server has to run before the client is made, because the client is given its address at
    // construction. The order of the tables fixes the indexes used in the tests: 0 is "alltime", 1
    // is "week".
    void SetUp() override
    {
        HiscoreFixture::SetUp();
        ASSERT_TRUE(mServer.Start());
        mServer.AddTable("alltime", "All Time");
        mServer.AddTable("week", "This Week");
        mHiscores = Make(kKey, true, mServer.Url());
    }

    // What a finished request left behind. The accepted field tells whether a submission made a
    // new entry, which a successful status alone does not say; loop carries the timings of the
    // polling.
    struct Result {
        int status;
        std::string text;
        bool accepted;
        PollLoop loop;
    };

    // The high-score screens' loop: poll until the request ends.
    Result Poll(TQmHiscores& h)
    {
        Result r{-1, "", false, {}};
        char text[256] = "";
        // Asks again as long as the answer is kRequestRunning. The last argument bounds the wait,
        // so a request that never ends shows up as a wrong status and not as a hanging test.
        r.loop = PollLoop::Run([&] { return h.GetServerRequestStatus(text, sizeof text, &r.accepted); },
                               TQmHiscores::kRequestRunning, 3000);
        r.status = r.loop.result;
        r.text = text;
        return r;
    }
    Result Poll() { return Poll(*mHiscores); }

    // Fetches the list that RequestScores takes its index from. Without it a download fails in the
    // client, as FailureTexts shows.
    void LoadTables()
    {
        mHiscores->RequestCategoryInformation();
        ASSERT_EQ(TQmHiscores::kRequestSucceeded, Poll().status);
    }

    // Keeps the order in which the arguments arrived, so comparing the names also fixes the order
    // of the query.
    std::vector<std::string> ArgNames(const HiscoreTestServer::Request& r)
    {
        std::vector<std::string> names;
        for (const auto& a : r.args)
            names.push_back(a.first);
        return names;
    }

    // Declared before the client and so destroyed after it: a request still running at the end of
    // a test keeps its server until the client is gone.
    HiscoreTestServer mServer;
    std::unique_ptr<TQmHiscores> mHiscores;
};

}  // namespace

TEST_F(HiscoreServerTest, TablesRequestAndReply)
{
    EXPECT_EQ(0, mHiscores->GetCategoryCount());
    mHiscores->RequestCategoryInformation();
    const Result r = Poll();
    ASSERT_EQ(TQmHiscores::kRequestSucceeded, r.status);
    ASSERT_EQ(2, mHiscores->GetCategoryCount());
    // Room for five characters and the terminator, so "This Week" is cut to "This ".
    char name[6];
    ASSERT_TRUE(mHiscores->GetCategoryName(1, name, sizeof name));
    EXPECT_STREQ("This ", name);
    EXPECT_FALSE(mHiscores->GetCategoryName(2, name, sizeof name));
    EXPECT_FALSE(mHiscores->GetCategoryName(-1, name, sizeof name));
    EXPECT_FALSE(mHiscores->GetCategoryName(0, nullptr, 5));

    const auto requests = mServer.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("/go/hiscore", requests[0].path);
    EXPECT_EQ((std::vector<std::string>{"lang", "ver", "action", "game"}), ArgNames(requests[0]));
    EXPECT_EQ("testgame", requests[0].Arg("game"));

    // An empty list succeeds with no categories.
    mServer.SetFixedBody("<hiscore><tables></tables></hiscore>");
    // The new list replaces the old one, so the two categories from before must be gone.
    mHiscores->RequestCategoryInformation();
    EXPECT_EQ(TQmHiscores::kRequestSucceeded, Poll().status);
    EXPECT_EQ(0, mHiscores->GetCategoryCount());
    EXPECT_FALSE(mHiscores->GetCategoryName(0, name, sizeof name));
}

TEST_F(HiscoreServerTest, GetRequestAndRows)
{
    mServer.AddAccount("zel account", "pw");
    mServer.AddEntry({"Bo", "d1", "<m/>", "1.0", "g-bo", "testgame_career", "", 900});
    mServer.AddEntry({"zel account", "d2", "", "1.2.3", "g-zel", "testgame_career", "pw", 800});
    mServer.AddEntry({"Cy", "d3", "", "1.0", "g-cy", "testgame_endless", "", 700});
    LoadTables();

    // Without a submission there is no account name.
    mHiscores->RequestScores(1);
    ASSERT_EQ(TQmHiscores::kRequestSucceeded, Poll().status);
    auto req = mServer.Requests().back();
    EXPECT_EQ((std::vector<std::string>{"lang", "ver", "action", "game", "type", "table", "numScores"}), ArgNames(req));
    EXPECT_EQ("week", req.Arg("table"));
    EXPECT_EQ("500", req.Arg("numScores"));
    EXPECT_EQ("testgame_career", req.Arg("type"));
    // Three entries are on the server, but Cy's belongs to "testgame_endless" and drops out
    // because the request asks for "testgame_career".
    ASSERT_EQ(2, mHiscores->GetScoreCount(false));
    int rank = 0, score = 0;
    char name[32], data[32];
    bool anonymous = false;
    ASSERT_TRUE(mHiscores->GetScore(false, 0, &rank, name, sizeof name, &anonymous, &score, data, sizeof data));
    EXPECT_EQ(1, rank);
    EXPECT_EQ(900, score);
    EXPECT_STREQ("Bo", name);
    EXPECT_STREQ("d1", data);
    EXPECT_TRUE(anonymous);
    // Null outputs are skipped, so a caller can ask for a single field. This row was entered with
    // a password and is therefore not anonymous, unlike Bo's.
    ASSERT_TRUE(mHiscores->GetScore(false, 1, nullptr, nullptr, 0, &anonymous, nullptr, nullptr, 0));
    EXPECT_FALSE(anonymous);
    EXPECT_FALSE(mHiscores->GetScore(false, 2, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0));

    // An index outside the categories sends no table.
    mHiscores->RequestScores(5);
    ASSERT_EQ(TQmHiscores::kRequestSucceeded, Poll().status);
    EXPECT_FALSE(mServer.Requests().back().Has("table"));

    // Rows interleaved with other elements: one row per "score" element.
    mServer.SetFixedBody(
        "<hiscore><scores><x/><score name=\"a\" score=\"3\" rank=\"1\"/><note>hi</note>"
        "<score name=\"b\" score=\"2\" rank=\"2\" account=\"true\"/><y/></scores></hiscore>");
    mHiscores->RequestScores(0);
    ASSERT_EQ(TQmHiscores::kRequestSucceeded, Poll().status);
    ASSERT_EQ(2, mHiscores->GetScoreCount(false));
    ASSERT_TRUE(mHiscores->GetScore(false, 1, nullptr, name, sizeof name, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ("b", name);
    // The own online row gives the global score.
    ASSERT_TRUE(mHiscores->GetUserBestScore(TQmHiscores::kGlobalScore, &score, &rank, data, sizeof data));
    EXPECT_EQ(2, score);
    EXPECT_EQ(2, rank);
}

TEST_F(HiscoreServerTest, SubmitEndToEnd)
{
    // The password holds characters that mean something in XML and in query strings, so a lost or
    // doubled escape shows up in the comparison of the sent text.
    mServer.AddAccount("zel account", "pw&=?");
    mHiscores->LogScore(1200, "level 3", "<medal kind=\"gold\"/>");
    mHiscores->LogScore(800, "level 2", "");
    // Row 0 is the 1200 score, the best one and the one that gets submitted. Its GUID exists since
    // LogScore and has to reappear in the XML.
    const str guid = mHiscores->GetLocalTable("testgame_career")->rows[0].guid;

    // Counting starts after the two LogScore calls, which save as well, so the single save
    // expected below belongs to the submission and its reply.
    sSaves = 0;
    TQmHiscores::SetBeforeRenameHook(CountSave);
    ASSERT_TRUE(mHiscores->SubmitScore("zel account", "pw&=?", true));
    const Result r = Poll();
    ASSERT_EQ(TQmHiscores::kRequestSucceeded, r.status);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(1, sSaves.load());

    const auto req = mServer.Requests().back();
    EXPECT_EQ((std::vector<std::string>{"lang", "ver", "game", "action", "score"}), ArgNames(req));
    const std::string sent = mServer.LastSubmission();
    // The & of the password is escaped as an attribute value, while the logged medal markup goes
    // in unchanged as the content of the score element.
    const std::string expect = std::string("<?xml version=\"1.0\"?>\n<score\n    guid=\"") + guid.c_str() +
                               "\"\n    name=\"zel account\"\n    password=\"pw&amp;=?\"\n    type=\"testgame_career\"\n"
                               "    game=\"testgame\"\n    score=\"1200\"\n    data=\"level 3\"\n    ver=\"1.2.3\">\n"
                               "<medal kind=\"gold\"/></score>";
    EXPECT_EQ(expect, sent);
    ASSERT_EQ(1u, mServer.Entries().size());
    EXPECT_EQ(1200, mServer.Entries()[0].score);

    // Every row of the player counts as submitted and is saved so.
    EXPECT_FALSE(mHiscores->GetUserBestScore(TQmHiscores::kEligibleScore, nullptr, nullptr, nullptr, 0));
    // A fresh object reads the file, so this shows what was saved. Row 1 is the 800 score, which
    // was never sent itself but counts as submitted along with the 1200.
    EXPECT_TRUE(Make(kKey, true, mServer.Url())->GetLocalTable("testgame_career")->rows[1].submitted);
    EXPECT_EQ(str("zel account"), mHiscores->GetAccountName());

    // Later polls give the same answer without handling the reply again.
    for (int i = 0; i < 3; ++i) {
        // Set back to false on each round, so that true has to come from this call and not from
        // the one before.
        bool accepted = false;
        EXPECT_EQ(TQmHiscores::kRequestSucceeded, mHiscores->GetServerRequestStatus(nullptr, 0, &accepted));
        EXPECT_TRUE(accepted);
    }
    EXPECT_EQ(1, sSaves.load());

    // Nothing left to submit: false and nothing sent.
    const size_t sentCount = mServer.Requests().size();
    EXPECT_FALSE(mHiscores->SubmitScore("zel account", "pw&=?", true));
    EXPECT_EQ(sentCount, mServer.Requests().size());

    // The account name goes with the next get, which finds the own row.
    mHiscores->RequestCategoryInformation();
    ASSERT_EQ(TQmHiscores::kRequestSucceeded, Poll().status);
    mHiscores->RequestScores(0);
    ASSERT_EQ(TQmHiscores::kRequestSucceeded, Poll().status);
    EXPECT_EQ("zel account", mServer.Requests().back().Arg("username"));
    int score = 0, rank = 0;
    ASSERT_TRUE(mHiscores->GetUserBestScore(TQmHiscores::kGlobalScore, &score, &rank, nullptr, 0));
    EXPECT_EQ(1200, score);
    EXPECT_EQ(1, rank);

    // A resubmitted known row is accepted but is no new entry.
    mHiscores->LogScore(10, "", "");
    // Plants the GUID of the new row on the server beforehand, so the submission meets an entry
    // that is already there. Index 2 is the 10 score, ranked below 1200 and 800.
    mServer.AddEntry({"x", "", "", "", mHiscores->GetLocalTable("testgame_career")->rows[2].guid.c_str(),
                      "testgame_career", "", 10});
    ASSERT_TRUE(mHiscores->SubmitScore("zel account", "", false));
    const Result again = Poll();
    EXPECT_EQ(TQmHiscores::kRequestSucceeded, again.status);
    EXPECT_FALSE(again.accepted);
}

TEST_F(HiscoreServerTest, SubmitWithoutPasswordAndWithAWrongOne)
{
    mServer.AddAccount("zel account", "right");
    mHiscores->LogScore(500, "", "");
    ASSERT_TRUE(mHiscores->SubmitScore("Zel", "", false));
    ASSERT_EQ(TQmHiscores::kRequestSucceeded, Poll().status);
    EXPECT_EQ(std::string::npos, mServer.LastSubmission().find("password"));
    // A submission without a password succeeds but sets no account name, and nothing is
    // remembered.
    EXPECT_EQ(str(""), mHiscores->GetAccountName());
    EXPECT_FALSE(mHiscores->GetRememberedUserInfo(nullptr, 0, nullptr, 0));

    // A wrong password: the message is shown and the remembered account forgotten.
    mHiscores->LogScore(600, "", "");
    // The capture covers the submission as well as the reply, so the search for the password below
    // spans both.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(mHiscores->SubmitScore("zel account", "s3cret-wrong", true));
    // The account is remembered as soon as the submission starts, before the server has judged it,
    // which is why the failure has to undo it.
    EXPECT_TRUE(mHiscores->GetRememberedUserInfo(nullptr, 0, nullptr, 0));
    const Result r = Poll();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TQmHiscores::kRequestFailed, r.status);
    EXPECT_EQ("hiscore.error.invalidUsernameOrPassword", r.text);
    EXPECT_FALSE(mHiscores->GetRememberedUserInfo(nullptr, 0, nullptr, 0));
    // The rejected score stays eligible, so the player can submit it again with another password.
    EXPECT_TRUE(mHiscores->GetUserBestScore(TQmHiscores::kEligibleScore, nullptr, nullptr, nullptr, 0));
    EXPECT_NE(std::string::npos, log.find("HiScore User Message: hiscore.error.invalidUsernameOrPassword"));
    EXPECT_EQ(std::string::npos, log.find("s3cret"));  // passwords are never logged
}

TEST_F(HiscoreServerTest, MisbehavingServerEndsInAClearStatus)
{
    struct Case {
        Mode mode;
        int status;
        const char* text;
    };
    // The text is compared for failures only. Where the server or the client knows a specific
    // reason, that text appears; the other failures share the general connection message.
    const Case cases[] = {
        {Mode::kNormal, TQmHiscores::kRequestSucceeded, ""},
        {Mode::kDrip, TQmHiscores::kRequestSucceeded, ""},
        {Mode::kEmpty200, TQmHiscores::kRequestFailed, kConnectError},
        {Mode::kStatus500, TQmHiscores::kRequestFailed, kConnectError},
        {Mode::kNotXml, TQmHiscores::kRequestFailed, kConnectError},
        {Mode::kMessage, TQmHiscores::kRequestFailed, "The score server is closed for repairs"},
        {Mode::kProtocolError, TQmHiscores::kRequestFailed, kConnectError},
        {Mode::kMissingType, TQmHiscores::kRequestFailed, "Score request failed because game mode is not valid"},
        {Mode::kHuge, TQmHiscores::kRequestFailed, kConnectError},
        {Mode::kStall, TQmHiscores::kRequestFailed, kConnectError},
        {Mode::kReset, TQmHiscores::kRequestFailed, kConnectError},
    };
    // The categories are fetched while the server still behaves. Otherwise RequestScores would
    // fail for lack of them, and the mode under test would not decide the result.
    LoadTables();
    mServer.AddEntry({"Bo", "", "", "", "g", "testgame_career", "", 5});
    mServer.SetDrip(32, 1);
    // One client runs through all the cases and the two successes come first, so the first failure
    // meets a table with one row and has to empty it.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        mServer.SetMode(c.mode);
        mHiscores->RequestScores(0);
        const Result r = Poll();
        EXPECT_EQ(c.status, r.status);
        if (c.status == TQmHiscores::kRequestFailed) {
            EXPECT_EQ(c.text, r.text);
            EXPECT_EQ(str(c.text), mHiscores->GetLastMessage());
            EXPECT_EQ(0, mHiscores->GetScoreCount(false));  // a failed get leaves an empty table
        } else {
            EXPECT_EQ(1, mHiscores->GetScoreCount(false));
        }
        EXPECT_LT(r.loop.elapsedMs, 2500);  // the transfer limit is 1000 ms
        // Even with a stalled server a single status call has to return quickly, because the
        // screens make it from their own loop and would stand still meanwhile.
        EXPECT_LT(r.loop.longestCallMs, 250);
    }
}

TEST_F(HiscoreServerTest, FailureTexts)
{
    // A get before any categories are known.
    mServer.SetMode(Mode::kMessage);
    // The server would answer with its closing notice, so the text expected here shows that the
    // missing categories are reported instead.
    mHiscores->RequestScores(0);
    EXPECT_EQ("Score request failed because no category information has been received yet", Poll().text);

    // The default error of "hiscore.xml" replaces the built-in text.
    WriteFile(mRes / "hiscore.xml", "<hiscore><defaulterror>Server on holiday</defaulterror></hiscore>");
    // A new client is made once the file exists, since mHiscores was set up without it.
    auto h = Make(kKey, true, mServer.Url());
    mServer.SetMode(Mode::kReset);
    h->RequestCategoryInformation();
    EXPECT_EQ("Server on holiday", Poll(*h).text);
    mServer.SetMode(Mode::kNotXml);
    h->RequestCategoryInformation();
    EXPECT_EQ("Server on holiday", Poll(*h).text);
    EXPECT_EQ(0, h->GetCategoryCount());
    mServer.SetMode(Mode::kMessage);
    // A message sent by the server still outranks the configured default.
    h->RequestCategoryInformation();
    EXPECT_EQ("The score server is closed for repairs", Poll(*h).text);

    // No request at all.
    fs::remove(mRes / "hiscore.xml");
    auto idle = Make(kKey, false, mServer.Url());
    // Seven characters and the terminator fit, so the connection message is cut to "Unable ". A
    // client that never sent a request reports failure with that text.
    char text[8] = "";
    EXPECT_EQ(TQmHiscores::kRequestFailed, idle->GetServerRequestStatus(text, sizeof text, nullptr));
    EXPECT_STREQ("Unable ", text);
}

TEST_F(HiscoreServerTest, GlobalScoreByNameAndGuid)
{
    mHiscores->LogScore(700, "mine", "");
    mHiscores->LogScore(300, "", "");
    // The better score ranks first, so index 0 holds the GUID of the 700 row and index 1 that of
    // the 300 row.
    const auto& rows = mHiscores->GetLocalTable("testgame_career")->rows;
    const std::string g700 = rows[0].guid.c_str();
    const std::string g300 = rows[1].guid.c_str();
    LoadTables();

    struct Case {
        std::vector<HiscoreTestServer::Entry> online;
        bool found;
        int score;
    };
    // In the third case g700 belongs to the local 700, which reaches the online 700, so the row is
    // found. In the fourth the local 300 is below the online 500 and does not count, although the
    // name matches. In the last, both local rows score more than 100, but neither has the GUID.
    const Case cases[] = {
        {{}, false, 0},
        {{{"Other", "", "", "", "gx", "testgame_career", "", 900}}, false, 0},
        // The player key names the row; its GUID is among the local rows scoring as much.
        {{{"Other", "", "", "", "gx", "testgame_career", "", 900}, {"Zel", "d", "", "", g700, "testgame_career", "", 700}},
         true, 700},
        // A local row of that GUID that scores below the online row is not looked at.
        {{{"Zel", "", "", "", g300, "testgame_career", "", 500}}, false, 0},
        {{{"Zel", "", "", "", "unknown", "testgame_career", "", 100}}, false, 0},
    };
    for (const Case& c : cases) {
        // Each case gets its own server, so entries from one cannot turn up in the next.
        HiscoreTestServer server(kKey);
        ASSERT_TRUE(server.Start());
        for (const auto& e : c.online)
            server.AddEntry(e);
        server.AddTable("t", "T");
        // The same client, pointed at this case's server.
        WriteFile(mRes / "hiscoreserver.txt", server.Url() + "\n");
        // Saving is off, so the case cannot change the score file for the next one; the two rows
        // logged above are still loaded from it.
        auto h = Make(kKey, false);
        h->RequestCategoryInformation();
        ASSERT_EQ(TQmHiscores::kRequestSucceeded, Poll(*h).status);
        h->RequestScores(0);
        ASSERT_EQ(TQmHiscores::kRequestSucceeded, Poll(*h).status);
        int score = 0;
        EXPECT_EQ(c.found, h->GetUserBestScore(TQmHiscores::kGlobalScore, &score, nullptr, nullptr, 0))
            << c.online.size();
        if (c.found) {
            EXPECT_EQ(c.score, score);
        }
    }
}

TEST_F(HiscoreServerTest, ScoresLoggedWhileASubmissionRuns)
{
    // Saves may be slow on a busy machine: a generous transfer limit.
    TQmHiscores::TConfig config = Config(mServer.Url());
    config.limits.transferMs = 10000;
    TQmHiscores h("testgame", kKey, "1.2.3", true, config);
    h.SetProperty(TQmHiscores::kPlayerKey, "Zel");
    h.SetProperty(TQmHiscores::kCategoryType, "testgame_career");
    h.LogScore(100, "", "");
    mServer.SetMode(Mode::kDrip);
    mServer.SetDrip(5, 3);
    ASSERT_TRUE(h.SubmitScore("Zel", "", false));
    // Confirms that the slow reply is still on its way; otherwise the calls below would not run in
    // the middle of the submission.
    ASSERT_EQ(TQmHiscores::kRequestRunning, h.GetServerRequestStatus(nullptr, 0, nullptr));
    // The table changes under the request; the reply still finds it by name.
    for (int i = 0; i < 20; ++i)
        h.LogScore(200 + i, "", "");
    // Changing the category during the request must not send the result to whichever table is
    // current when the reply arrives.
    h.SetProperty(TQmHiscores::kCategoryType, "testgame_endless");
    h.LogScore(5, "", "");
    const Result r = Poll(h);
    ASSERT_EQ(TQmHiscores::kRequestSucceeded, r.status);
    // Rows logged after the submission began are marked too, even the scores from 200 to 219 that
    // beat the 100 that was sent. The endless row stays unmarked, as it belongs to another
    // category.
    for (const TQmHiscoreRow& row : h.GetLocalTable("testgame_career")->rows)
        EXPECT_TRUE(row.submitted);
    EXPECT_FALSE(h.GetLocalTable("testgame_endless")->rows[0].submitted);
}
