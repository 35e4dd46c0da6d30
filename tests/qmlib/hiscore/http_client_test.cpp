/*
 * Runs the HTTP client against a local test server, and checks its argument encoding without a
 * transfer. A test calls Init, which drops earlier arguments and any earlier transfer, then adds
 * arguments, starts the transfer with DoRequest and polls GetStatus until it is no longer in
 * progress. Contents are available only at kDone; before that, and after a failure, GetContents
 * returns null. Short limits keep failing transfers quick, and the polls are timed as well as
 * their result.
 */
#include "hiscore/simplehttp.h"

#include "qmlib/hiscore/hiscoretestserver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TSimpleHttp::TLimits ShortLimits()
{
    TSimpleHttp::TLimits limits;
    limits.connectMs = 500;
    limits.transferMs = 400;
    limits.maxReplyBytes = 64 * 1024;
    return limits;
}

// Polls GetStatus for as long as it gives kInProgress. The deadline belongs to the test and is
// separate from the client's own transfer limit, so it has to be the longer of the two for a
// client timeout to show up as kFailed.
PollLoop PollHttp(TSimpleHttp& http, long deadlineMs = 3000)
{
    return PollLoop::Run([&] { return http.GetStatus(); }, TSimpleHttp::kInProgress, deadlineMs);
}

class HttpServerTest : public ::testing::Test {
protected:
    HttpServerTest() : mServer("") {}
    void SetUp() override
    {
        ASSERT_TRUE(mServer.Start());
        mHttp.SetLimits(ShortLimits());
    }
    // Only starts the transfer; the caller has to poll for the outcome. Init comes first because
    // it clears the argument list.
    void Get(const char* action)
    {
        mHttp.Init(mServer.Url().c_str(), false, nullptr);
        mHttp.AddArg("ver", "1.0");
        mHttp.AddArg("game", "testgame");
        mHttp.AddArg("action", action);
        mHttp.DoRequest(0);
    }

    HiscoreTestServer mServer;
    TSimpleHttp mHttp;
};

}  // namespace

TEST(HttpArgsTest, EncodesEverythingOutsideTheUnreservedSet)
{
    struct Case {
        const char* value;
        const char* encoded;
    };
    const Case cases[] = {
        {" ", "%20"}, {"\"", "%22"}, {"#", "%23"}, {"$", "%24"}, {"%", "%25"}, {"&", "%26"},
        {"+", "%2B"}, {"?", "%3F"}, {",", "%2C"}, {"/", "%2F"}, {":", "%3A"}, {";", "%3B"},
        {"<", "%3C"}, {"=", "%3D"}, {">", "%3E"}, {"|", "%7C"}, {"@", "%40"}, {"[", "%5B"},
        {"\\", "%5C"}, {"]", "%5D"}, {"^", "%5E"}, {"`", "%60"}, {"{", "%7B"}, {"}", "%7D"},
        // Control characters and bytes above 127 cannot split a request.
        {"\r\n", "%0D%0A"}, {"\t\x01\x7f", "%09%01%7F"}, {"\xc3\xa9\xff", "%C3%A9%FF"},
        // These pass unchanged.
        {"AZaz09-._~!*'()", "AZaz09-._~!*'()"},
        {"a b&c=d/e", "a%20b%26c%3Dd%2Fe"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(c.encoded), TSimpleHttp::EncodeValue(c.value)) << "value: " << c.value;
    // A null value encodes like an empty one.
    EXPECT_EQ(str(""), TSimpleHttp::EncodeValue(nullptr));
}

TEST(HttpArgsTest, JoinsArgumentsAndRestartsOnInit)
{
    TSimpleHttp http;
    http.Init("http://127.0.0.1:1/go/hiscore", false, nullptr);
    http.AddArg("lang", "en");
    EXPECT_EQ(str("?lang=en"), http.GetArguments());
    http.AddArg("ver", "1.0");
    http.AddArg("numScores", 500);
    http.AddArg("neg", -7);
    // A null value still sends its name, giving "empty=" with nothing after the equals sign.
    http.AddArg("empty", static_cast<const char*>(nullptr));
    EXPECT_EQ(str("?lang=en&ver=1.0&numScores=500&neg=-7&empty="), http.GetArguments());

    // A second Init replaces the address and empties the list, so the next argument starts with
    // "?" again and not with "&".
    http.Init("http://127.0.0.1:1/other", false, nullptr);
    EXPECT_EQ(str(""), http.GetArguments());
    EXPECT_EQ(str("http://127.0.0.1:1/other"), http.GetUrl());
    http.AddArg("a", "1");
    EXPECT_EQ(str("?a=1"), http.GetArguments());
}

TEST(HttpArgsTest, NoTransferIsFailedWithoutContents)
{
    TSimpleHttp http;
    EXPECT_EQ(TSimpleHttp::kFailed, http.GetStatus());
    EXPECT_EQ(nullptr, http.GetContents());
}

TEST_F(HttpServerTest, HostileValuesArriveWholeInOneRequest)
{
    // Unescaped, the line break would start a new header and the "&action=submit" would add an
    // argument. The server must see exactly two arguments, with this text whole in the first.
    const std::string hostile = "x\r\nHost: elsewhere&action=submit #1 \xc3\xa9/?=";
    mHttp.Init(mServer.Url().c_str(), false, nullptr);
    mHttp.AddArg("name", hostile.c_str());
    mHttp.AddArg("action", "tables");
    mHttp.DoRequest(0);
    EXPECT_EQ(nullptr, mHttp.GetContents());  // in progress
    const PollLoop loop = PollHttp(mHttp);
    ASSERT_EQ(TSimpleHttp::kDone, loop.result);

    const auto requests = mServer.Requests();
    ASSERT_EQ(1u, requests.size());
    ASSERT_EQ(2u, requests[0].args.size());
    EXPECT_EQ(hostile, requests[0].Arg("name"));
    EXPECT_EQ("tables", requests[0].Arg("action"));
}

TEST_F(HttpServerTest, DrippedReplyArrivesWhole)
{
    // Each row carries the body length at which it was added, so a lost, repeated or swapped piece
    // changes the text and fails the comparison.
    std::string body = "<hiscore>";
    while (body.size() < 3000)
        body += "<row n=\"" + std::to_string(body.size()) + "\"/>";
    body += "</hiscore>";
    mServer.SetFixedBody(body);
    mServer.SetMode(HiscoreTestServer::Mode::kDrip);
    mServer.SetDrip(97, 1);
    // The usual 400 ms could cut off a slow but healthy reply, so this test allows 3000 ms and
    // polls for up to 5000 ms.
    TSimpleHttp::TLimits limits = ShortLimits();
    limits.transferMs = 3000;
    mHttp.SetLimits(limits);
    Get("tables");
    const PollLoop loop = PollHttp(mHttp, 5000);
    ASSERT_EQ(TSimpleHttp::kDone, loop.result);
    EXPECT_GT(loop.polls, 2);
    ASSERT_NE(nullptr, mHttp.GetContents());
    EXPECT_EQ(body, mHttp.GetContents());
    // Repeated polls keep the same answer.
    EXPECT_EQ(TSimpleHttp::kDone, mHttp.GetStatus());
    EXPECT_EQ(body, mHttp.GetContents());
}

TEST_F(HttpServerTest, MisbehavioursEndInAClearStatusWithinTheLimit)
{
    using Mode = HiscoreTestServer::Mode;
    struct Case {
        Mode mode;
        int status;
        const char* contents;  // checked at status 1; null: anything
    };
    // An HTTP error is still a finished transfer: kStatus500 ends as kDone with the error page as
    // contents, so judging the reply is left to the caller. The kFailed rows must give no contents
    // at all.
    const Case cases[] = {
        {Mode::kEmpty200, TSimpleHttp::kDone, ""},
        {Mode::kStatus500, TSimpleHttp::kDone, "<html><body>Internal Server Error</body></html>"},
        {Mode::kNotXml, TSimpleHttp::kDone, "Service temporarily unavailable, come back soon"},
        {Mode::kMessage, TSimpleHttp::kDone, nullptr},
        {Mode::kHuge, TSimpleHttp::kFailed, nullptr},
        {Mode::kStall, TSimpleHttp::kFailed, nullptr},
        {Mode::kReset, TSimpleHttp::kFailed, nullptr},
    };
    // The same client object runs every case, so this also checks that one outcome does not leak
    // into the next request.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        mServer.SetMode(c.mode);
        Get("tables");
        // The default deadline of 3000 ms lies beyond the 1400 ms allowed below, so a transfer
        // that overruns its limit is still measured.
        const PollLoop loop = PollHttp(mHttp);
        EXPECT_EQ(c.status, loop.result);
        // The whole transfer stays within its limit, and no single poll blocks.
        EXPECT_LT(loop.elapsedMs, ShortLimits().transferMs + 1000);
        EXPECT_LT(loop.longestCallMs, 250);
        if (c.status == TSimpleHttp::kDone) {
            ASSERT_NE(nullptr, mHttp.GetContents());
            if (c.contents) {
                EXPECT_STREQ(c.contents, mHttp.GetContents());
            }
        } else {
            EXPECT_EQ(nullptr, mHttp.GetContents());
        }
    }
}

TEST(HttpRefusedTest, RefusedConnectionFails)
{
    // A port that nothing listens on: bound once, then closed.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the system pick a free one; getsockname then reads back
    // which one it was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);

    TSimpleHttp http;
    http.SetLimits(ShortLimits());
    http.Init(("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/go/hiscore").c_str(), false, nullptr);
    http.DoRequest(0);
    const PollLoop loop = PollHttp(http);
    EXPECT_EQ(TSimpleHttp::kFailed, loop.result);
    EXPECT_LT(loop.elapsedMs, 2000);
    EXPECT_EQ(nullptr, http.GetContents());
}

TEST(HttpRefusedTest, OtherSchemesAreRefused)
{
    TSimpleHttp http;
    http.Init("file:///etc/hostname", false, nullptr);
    http.DoRequest(0);
    EXPECT_EQ(TSimpleHttp::kFailed, PollHttp(http).result);
    EXPECT_EQ(nullptr, http.GetContents());
}

TEST_F(HttpServerTest, RestartAbandonsTheRunningTransfer)
{
    mServer.SetMode(HiscoreTestServer::Mode::kStall);
    TSimpleHttp::TLimits limits = ShortLimits();
    // Long enough that the stalled transfer cannot time out during the twenty polls; it must still
    // be running when the second request replaces it.
    limits.transferMs = 5000;
    mHttp.SetLimits(limits);
    Get("tables");
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(TSimpleHttp::kInProgress, mHttp.GetStatus());
        EXPECT_EQ(nullptr, mHttp.GetContents());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    mServer.SetMode(HiscoreTestServer::Mode::kNormal);
    mServer.SetFixedBody("<hiscore>second</hiscore>");
    Get("tables");
    const PollLoop loop = PollHttp(mHttp);
    ASSERT_EQ(TSimpleHttp::kDone, loop.result);
    EXPECT_STREQ("<hiscore>second</hiscore>", mHttp.GetContents());
    // One connection for the abandoned transfer and one for its replacement.
    EXPECT_EQ(2, mServer.Connections());

    // Init lets go of the finished transfer too.
    mHttp.Init(mServer.Url().c_str(), false, nullptr);
    EXPECT_EQ(TSimpleHttp::kFailed, mHttp.GetStatus());
    EXPECT_EQ(nullptr, mHttp.GetContents());
}
