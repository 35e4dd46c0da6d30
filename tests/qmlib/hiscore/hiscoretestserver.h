// A small high-score server on 127.0.0.1 for the tests: it answers the
// "tables", "get" and "submit" actions, and can be told to misbehave.
// It runs on its own threads (one for accepting, one per connection); the
// client under test stays on the test's thread.
#ifndef QM_TESTS_HISCORETESTSERVER_H
#define QM_TESTS_HISCORETESTSERVER_H

#include "store/encrypt.h"
#include "base/str.h"
#include "xml/xmlnode.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The test's thread sets the behaviour and reads the records, while worker threads serve
// connections. State they share is guarded by mMutex or atomic. Each connection carries one
// request: Serve reads it, records it, and answers according to the mode, with Route and Submit
// making the regular replies.
class HiscoreTestServer {
public:
    // The mode is read once per request, after its header has arrived, so a change affects later
    // requests and not a reply already under way.
    enum class Mode {
        kNormal,         // the protocol
        kEmpty200,       // 200 with an empty body
        kStatus500,      // 500 with an HTML body
        kNotXml,         // 200 with text that is not XML
        kMessage,        // a "message" reply
        kProtocolError,  // a "protocolError" reply
        kMissingType,    // "Missing required parameter: type"
        kDrip,           // the normal reply in small pieces with pauses
        kHuge,           // a reply larger than any sane cap, no length given
        kStall,          // reads the request and never answers
        kReset           // reads the request and resets the connection
    };

    struct Request {
        std::string target;                       // path and query as received
        std::string path;
        std::vector<std::pair<std::string, std::string>> args;  // decoded, in order
        // Gives the first match. A missing argument and an empty one both return an empty string;
        // Has tells them apart.
        std::string Arg(const std::string& name) const
        {
            for (const auto& a : args)
                if (a.first == name)
                    return a.second;
            return std::string();
        }
        bool Has(const std::string& name) const
        {
            for (const auto& a : args)
                if (a.first == name)
                    return true;
            return false;
        }
    };

    // An empty password marks an anonymous entry.
    struct Entry {
        std::string name, data, serverData, ver, guid, type, password;
        int score = 0;
    };

    explicit HiscoreTestServer(const std::string& keyText) : mKeyText(keyText) {}
    ~HiscoreTestServer() { Stop(); }
    HiscoreTestServer(const HiscoreTestServer&) = delete;
    HiscoreTestServer& operator=(const HiscoreTestServer&) = delete;

    // Returns false if a system call fails, and leaves what was opened for Stop to close. An
    // object serves for one Start and Stop, because mStopping stays set afterwards.
    bool Start()
    {
        if (pipe(mStopPipe) != 0)
            return false;
        mListen = socket(AF_INET, SOCK_STREAM, 0);
        if (mListen < 0)
            return false;
        int one = 1;
        setsockopt(mListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so test programs running side by side don't
        // collide. getsockname then tells which one it was.
        addr.sin_port = 0;
        if (bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(mListen, 16) != 0)
            return false;
        socklen_t len = sizeof addr;
        getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len);
        mPort = ntohs(addr.sin_port);
        // The thread starts last, since it uses the listening socket and the stop pipe without a
        // lock.
        mAcceptThread = std::thread([this] { AcceptLoop(); });
        return true;
    }

    // Can be called again, as the destructor does: after the first call the descriptors are -1 and
    // no thread is left to join.
    void Stop()
    {
        if (mStopPipe[1] >= 0) {
            mStopping = true;
            // Nobody reads this byte, so the pipe stays readable and wakes every thread that polls
            // it, now or later.
            const char c = 'x';
            (void)!write(mStopPipe[1], &c, 1);
        }
        // The accepting thread must end first, because it adds workers; after this join the list
        // can't grow.
        if (mAcceptThread.joinable())
            mAcceptThread.join();
        // The threads are moved out under the lock but joined without it. A worker may still need
        // mMutex to finish its request, so joining with the lock held would deadlock.
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            workers.swap(mWorkers);
        }
        for (auto& t : workers)
            t.join();
        // Closed only after all threads have ended, since they poll these descriptors and the
        // system could hand the same numbers to another file.
        for (int* fd : {&mListen, &mStopPipe[0], &mStopPipe[1]}) {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
    }

    int Port() const { return mPort; }
    // The default path is the one Route accepts; another path gets a protocolError.
    std::string Url(const std::string& path = "/go/hiscore") const
    {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }

    void SetMode(Mode mode)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mMode = mode;
    }
    // chunk must be above zero, or the sending loop in Serve would never advance.
    void SetDrip(size_t chunk, int pauseMs)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mDripChunk = chunk;
        mDripPauseMs = pauseMs;
    }
    // Answers every request with this body (status 200) until cleared.
    void SetFixedBody(const std::string& body)
    {
        // Goes before the modes that only choose a body or status, so kStatus500 then also answers
        // 200. kStall, kReset and kHuge still act as themselves, and kDrip sends this body in
        // pieces.
        std::lock_guard<std::mutex> lock(mMutex);
        mFixedBody = body;
        mHasFixedBody = true;
    }
    void ClearFixedBody()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mHasFixedBody = false;
    }
    void AddTable(const std::string& id, const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTables.push_back({id, name});
    }
    void AddAccount(const std::string& name, const std::string& password)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mAccounts[name] = password;
    }
    void AddEntry(const Entry& e)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEntries.push_back(e);
    }
    // Returns a copy, so the test can go through it while workers add more.
    std::vector<Entry> Entries() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mEntries;
    }
    std::vector<Request> Requests() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRequests;
    }
    // The deciphered text of the last submission, "" when none deciphered.
    std::string LastSubmission() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLastSubmission;
    }
    int Connections() const { return mConnections; }

    // Turns a%2Bb+c into a+b c. A percent sign without two hex digits behind it is kept as it
    // stands.
    static std::string PercentDecode(const std::string& in)
    {
        std::string out;
        for (size_t i = 0; i < in.size(); ++i) {
            // Both digits must lie inside the text: in %41 the last index is 2 and the size 3, so
            // it decodes, while %4 stays literal.
            if (in[i] == '%' && i + 2 < in.size() + 0 && isxdigit(static_cast<unsigned char>(in[i + 1])) &&
                isxdigit(static_cast<unsigned char>(in[i + 2]))) {
                out += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else if (in[i] == '+') {
                out += ' ';
            } else {
                out += in[i];
            }
        }
        return out;
    }

    // Splits the query before decoding, so an encoded separator stays inside its value:
    // type=a%26b&x=1 gives type "a&b" and x "1". Empty parts, as in a&&b, are dropped.
    static Request ParseTarget(const std::string& target)
    {
        Request r;
        r.target = target;
        const size_t q = target.find('?');
        r.path = target.substr(0, q);
        if (q == std::string::npos)
            return r;
        const std::string query = target.substr(q + 1);
        size_t start = 0;
        // The last part sets start to size + 1, which ends the loop. An empty query runs once and
        // adds nothing.
        while (start <= query.size()) {
            size_t end = query.find('&', start);
            if (end == std::string::npos)
                end = query.size();
            const std::string part = query.substr(start, end - start);
            if (!part.empty()) {
                // Without an equals sign the whole part is the name and the value is empty, so Has
                // finds it.
                const size_t eq = part.find('=');
                r.args.push_back({PercentDecode(part.substr(0, eq)),
                                  eq == std::string::npos ? std::string() : PercentDecode(part.substr(eq + 1))});
            }
            start = end + 1;
        }
        return r;
    }

private:
    // Sleeps without a time limit until a client connects or Stop writes to the pipe.
    void AcceptLoop()
    {
        for (;;) {
            pollfd fds[2] = {{mListen, POLLIN, 0}, {mStopPipe[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Looked at before the listening socket, so that no connection is accepted once a stop
            // is seen.
            if (fds[1].revents != 0 || mStopping)
                return;
            if (fds[0].revents & POLLIN) {
                const int fd = accept(mListen, nullptr, nullptr);
                if (fd < 0)
                    continue;
                ++mConnections;
                std::lock_guard<std::mutex> lock(mMutex);
                // The worker owns the descriptor and closes it when Serve returns, so Serve can
                // return at any point without closing it.
                mWorkers.emplace_back([this, fd] { Serve(fd); close(fd); });
            }
        }
    }

    // Waits for the socket (events) or the stop pipe; false on stop, error or time-out.
    bool Wait(int fd, short events, int timeoutMs)
    {
        pollfd fds[2] = {{fd, events, 0}, {mStopPipe[0], POLLIN, 0}};
        const int n = poll(fds, 2, timeoutMs);
        if (n <= 0 || fds[1].revents != 0)
            return false;
        // A hang-up or error also counts as ready; the recv or send that follows then reports it
        // and ends the connection.
        return (fds[0].revents & (events | POLLHUP | POLLERR)) != 0;
    }

    // send may take only a part, so the rest is offered again until all is out. The five seconds
    // apply to each wait, not to the whole text.
    bool SendAll(int fd, const char* p, size_t n)
    {
        while (n > 0) {
            if (!Wait(fd, POLLOUT, 5000))
                return false;
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
            // SIGPIPE could end the whole test program.
            const ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
            if (w <= 0)
                return false;
            p += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }

    void Serve(int fd)
    {
        std::string in;
        char buf[4096];
        // Reads up to the blank line after the header, which may come in several pieces. Only the
        // target is used later, so a request body is not waited for. An overlong header or five
        // idle seconds ends the connection unanswered and unrecorded.
        while (in.find("\r\n\r\n") == std::string::npos) {
            if (in.size() > 65536 || !Wait(fd, POLLIN, 5000))
                return;
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            in.append(buf, static_cast<size_t>(n));
        }
        // The target lies between the first two spaces: GET /go/hiscore?action=tables HTTP/1.1
        // gives /go/hiscore?action=tables.
        const size_t sp1 = in.find(' ');
        const size_t sp2 = sp1 == std::string::npos ? sp1 : in.find(' ', sp1 + 1);
        if (sp2 == std::string::npos)
            return;
        const Request req = ParseTarget(in.substr(sp1 + 1, sp2 - sp1 - 1));

        Mode mode;
        std::string fixed;
        bool hasFixed;
        size_t chunk;
        int pauseMs;
        {
            // The request is recorded before any answer, so it shows up even when the mode gives
            // none. The settings are copied together, and the lock is released because sending can
            // take seconds and Route takes the same lock.
            std::lock_guard<std::mutex> lock(mMutex);
            mRequests.push_back(req);
            mode = mMode;
            fixed = mFixedBody;
            hasFixed = mHasFixedBody;
            chunk = mDripChunk;
            pauseMs = mDripPauseMs;
        }

        switch (mode) {
        case Mode::kStall:
            // Until the client gives up or the server stops.
            for (;;) {
                pollfd fds[2] = {{fd, POLLIN, 0}, {mStopPipe[0], POLLIN, 0}};
                const int n = poll(fds, 2, -1);
                if (n < 0 && errno == EINTR)
                    continue;
                // More bytes from the client are read and thrown away; recv returns 0 once it
                // closes the connection.
                if (n <= 0 || fds[1].revents != 0 || recv(fd, buf, sizeof buf, 0) <= 0)
                    return;
            }
        case Mode::kReset: {
            // Lingering with zero seconds makes the close in AcceptLoop's worker send a reset
            // instead of an orderly end.
            linger l{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            return;
        }
        case Mode::kHuge: {
            // Without a Content-Length the client can't refuse the reply by its header and has to
            // count the bytes as they arrive.
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n<hiscore>";
            if (!SendAll(fd, head.data(), head.size()))
                return;
            const std::string filler(64 * 1024, 'x');
            // The client is expected to hang up early, and the failed send then ends the loop.
            for (int i = 0; i < 64 && !mStopping; ++i)  // 4 MiB
                if (!SendAll(fd, filler.data(), filler.size()))
                    return;
            return;
        }
        default:
            break;
        }

        // Everything from here on sends one complete reply. kNormal and kDrip are the modes that
        // reach Route, and only when no fixed body is set.
        int status = 200;
        std::string body;
        if (hasFixed)
            body = fixed;
        else if (mode == Mode::kEmpty200)
            body.clear();
        else if (mode == Mode::kStatus500) {
            status = 500;
            body = "<html><body>Internal Server Error</body></html>";
        } else if (mode == Mode::kNotXml)
            body = "Service temporarily unavailable, come back soon";
        else if (mode == Mode::kMessage)
            body = "<hiscore><message>The score server is closed for repairs</message></hiscore>";
        else if (mode == Mode::kProtocolError)
            body = "<hiscore><protocolError>bad request</protocolError></hiscore>";
        else if (mode == Mode::kMissingType)
            body = "<hiscore><protocolError>Missing required parameter: type</protocolError></hiscore>";
        else
            body = Route(req);

        std::string reply = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Internal Server Error") +
                            "\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body;
        if (mode != Mode::kDrip) {
            SendAll(fd, reply.data(), reply.size());
            return;
        }
        // With the default 16 bytes and 2 ms, a 200-byte reply goes out in 13 pieces and takes at
        // least about 26 ms.
        for (size_t at = 0; at < reply.size() && !mStopping; at += chunk) {
            if (!SendAll(fd, reply.data() + at, std::min(chunk, reply.size() - at)))
                return;
            // Polling the stop pipe serves as the pause, so that Stop doesn't have to wait it out.
            // Zero means the time ran out and the next piece is due.
            pollfd p = {mStopPipe[0], POLLIN, 0};
            if (poll(&p, 1, pauseMs) != 0)
                return;
        }
    }

    static std::string Reply(TXmlNode& root) { return std::string(root.AsString().c_str()); }

    std::string Route(const Request& req)
    {
        const std::string action = req.Arg("action");
        TXmlNode root("hiscore");
        // Held until the reply text is built, so a request sees the entries in one consistent
        // state. Submit runs under it too.
        std::lock_guard<std::mutex> lock(mMutex);
        // These checks come before the action, so a wrong path, an empty game or another protocol
        // version is refused alike for all actions.
        if (req.path != "/go/hiscore" || req.Arg("game").empty() || req.Arg("ver") != "1.0") {
            root.CreateChild("protocolError")->SetContent("bad request");
        } else if (action == "tables") {
            TXmlNode* tables = root.CreateChild("tables");
            for (const auto& t : mTables) {
                TXmlNode* n = tables->CreateChild("table");
                n->SetAttribute("table", t.first.c_str());
                n->SetAttribute("name", t.second.c_str());
            }
        } else if (action == "get") {
            if (!req.Has("type")) {
                root.CreateChild("protocolError")->SetContent("Missing required parameter: type");
                return Reply(root);
            }
            std::vector<Entry> rows;
            for (const auto& e : mEntries)
                if (e.type == req.Arg("type"))
                    rows.push_back(e);
            // Best score first; the stable sort keeps equal scores in the order they were added.
            std::stable_sort(rows.begin(), rows.end(),
                             [](const Entry& a, const Entry& b) { return a.score > b.score; });
            // Ten rows unless the client asks otherwise. Text that is not a number counts as 0 and
            // gives an empty list.
            const int limit = req.Has("numScores") ? std::atoi(req.Arg("numScores").c_str()) : 10;
            TXmlNode* scores = root.CreateChild("scores");
            const std::string account = req.Arg("username");
            for (size_t i = 0; i < rows.size() && static_cast<int>(i) < limit; ++i) {
                TXmlNode* n = scores->CreateChild("score");
                n->SetAttribute("name", rows[i].name.c_str());
                n->SetAttribute("data", rows[i].data.c_str());
                n->SetAttribute("serverData", rows[i].serverData.c_str());
                n->SetAttribute("ver", rows[i].ver.c_str());
                n->SetAttribute("guid", rows[i].guid.c_str());
                n->SetAttribute("anonymous", rows[i].password.empty() ? "true" : "false");
                n->SetAttribute("score", rows[i].score);
                // The rank is the place in the sorted list, so 500, 300, 300 get 1, 2 and 3.
                n->SetAttribute("rank", static_cast<int>(i) + 1);
                // True only for rows under the requested username that were sent with a password;
                // an anonymous row of the same name doesn't count.
                n->SetAttribute("account", !account.empty() && rows[i].name == account && !rows[i].password.empty()
                                               ? "true" : "false");
            }
        } else if (action == "submit") {
            Submit(req, root);
        } else {
            root.CreateChild("protocolError")->SetContent("unknown action");
        }
        return Reply(root);
    }

    // The caller must hold mMutex, which can't be locked twice. Deciphers the score argument,
    // checks the XML and the account, and then stores the entry and answers with its rank.
    void Submit(const Request& req, TXmlNode& root)
    {
        const std::string b64 = req.Arg("score");
        TEncrypt cipher(str(mKeyText.c_str()));
        // The first call has no buffer and gives the size needed; the second fills a buffer of
        // that size. Zero or less leaves the text empty, which the check below refuses.
        const int need = cipher.DecryptBinary(b64.data(), static_cast<int>(b64.size()), nullptr, 0, true);
        std::string text;
        if (need > 0) {
            std::vector<char> out(static_cast<size_t>(need));
            cipher.DecryptBinary(b64.data(), static_cast<int>(b64.size()), out.data(), need, true);
            text.assign(out.data(), out.size());
        }
        // Kept before any check, so a test can also look at a submission that was refused.
        mLastSubmission = text;
        TXmlNode doc;
        doc.ParseString(text.c_str());
        TXmlNode* score = doc.GetChild("score");
        // The text must begin with an XML declaration, and guid, type and score must not be empty.
        // Name, data and version may be missing.
        if (text.compare(0, 5, "<?xml") != 0 || score == nullptr || score->GetAttribute("guid").length() == 0 ||
            score->GetAttribute("type").length() == 0 || score->GetAttribute("score").length() == 0) {
            root.CreateChild("protocolError")->SetContent("bad submission");
            return;
        }
        Entry e;
        e.name = score->GetAttribute("name").c_str();
        e.password = score->GetAttribute("password").c_str();
        e.type = score->GetAttribute("type").c_str();
        e.score = score->GetAttribute("score").to_int();
        e.data = score->GetAttribute("data").c_str();
        e.ver = score->GetAttribute("ver").c_str();
        e.guid = score->GetAttribute("guid").c_str();
        // Without a password the entry is anonymous and its name is not checked against the
        // accounts.
        if (!e.password.empty()) {
            auto it = mAccounts.find(e.name);
            if (it == mAccounts.end() || it->second != e.password) {
                root.CreateChild("message")->SetContent("hiscore.error.invalidUsernameOrPassword");
                return;
            }
        }
        // A resent guid gets a bare hiscore reply, without rank or error, so a client that repeats
        // a submission doesn't create a second entry.
        for (const auto& old : mEntries)
            if (old.guid == e.guid)
                return;  // known: accepted, no new entry
        // One more than the number of strictly better scores of the same type: 300 against 500,
        // 300 and 100 gets rank 2. Counted before the entry is added.
        int rank = 1;
        for (const auto& old : mEntries)
            if (old.type == e.type && old.score > e.score)
                ++rank;
        mEntries.push_back(e);
        root.CreateChild("score")->SetAttribute("rank", rank);
    }

    std::string mKeyText;
    int mListen = -1;
    int mStopPipe[2] = {-1, -1};
    int mPort = 0;
    // Atomic because the threads read it between polls and sends without taking mMutex.
    std::atomic<bool> mStopping{false};
    std::atomic<int> mConnections{0};
    std::thread mAcceptThread;
    // Mutable so that the const getters can lock it. It guards the members below; the key text,
    // descriptors and port are set before the threads start and need no lock.
    mutable std::mutex mMutex;
    std::vector<std::thread> mWorkers;
    Mode mMode = Mode::kNormal;
    std::string mFixedBody;
    bool mHasFixedBody = false;
    size_t mDripChunk = 16;
    int mDripPauseMs = 2;
    std::vector<std::pair<std::string, std::string>> mTables;
    std::map<std::string, std::string> mAccounts;
    std::vector<Entry> mEntries;
    std::vector<Request> mRequests;
    std::string mLastSubmission;
};

// The caller's polling loop: calls poll() every few milliseconds while it
// returns the running value, up to a deadline. Records how long the loop ran
// and the longest single call, so that tests can tell a blocking poll.
struct PollLoop {
    int result = -1;
    int polls = 0;
    long elapsedMs = 0;
    long longestCallMs = 0;

    // Calls poll at least once, even with a deadline of 0. If time runs out, result still equals
    // runningValue, which is how the caller recognises it. The deadline is checked between calls,
    // so a blocking call can overrun it, and longestCallMs then shows that.
    template <class F>
    static PollLoop Run(F poll, int runningValue, long deadlineMs)
    {
        using Clock = std::chrono::steady_clock;
        PollLoop loop;
        const auto start = Clock::now();
        for (;;) {
            const auto before = Clock::now();
            loop.result = poll();
            const auto after = Clock::now();
            ++loop.polls;
            loop.longestCallMs = std::max<long>(
                loop.longestCallMs,
                static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(after - before).count()));
            // Counts from the start and so includes the sleeps, which longestCallMs leaves out.
            loop.elapsedMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(after - start).count());
            if (loop.result != runningValue || loop.elapsedMs > deadlineMs)
                return loop;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

#endif
