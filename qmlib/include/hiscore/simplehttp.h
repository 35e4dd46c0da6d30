#ifndef QM_SIMPLEHTTP_H
#define QM_SIMPLEHTTP_H

#include "base/str.h"

#include <cstddef>

struct THttpData;

// Fetches one URL at a time without blocking: Init and AddArg describe a GET
// request, DoRequest starts it, and every GetStatus call moves the transfer
// forward a little (the caller polls, typically every 20 ms from a task).
// No threads: the transfer runs only inside GetStatus.
//
// A transfer that runs to its end gives status 1 and the body that arrived,
// whatever the HTTP status of the answer; a transport error (refused, reset,
// timed out, reply over the size cap) gives status 2.
//
//     TSimpleHttp http;
//     http.Init("http://host/go/hiscore", false, nullptr);
//     http.AddArg("action", "tables");
//     http.DoRequest(0);
//     ... later, once per poll: if (http.GetStatus() == 1) use(http.GetContents());
class TSimpleHttp {
public:
    enum EStatus { kInProgress = 0, kDone = 1, kFailed = 2 };

    struct TLimits {
        long connectMs = 10000;           // connecting to the server
        long transferMs = 30000;          // the whole transfer
        size_t maxReplyBytes = 1 << 20;   // bytes of the reply kept
    };

    static const char kUserAgent[];

    TSimpleHttp();
    virtual ~TSimpleHttp();  // abandons a held transfer
    TSimpleHttp(const TSimpleHttp&) = delete;
    TSimpleHttp& operator=(const TSimpleHttp&) = delete;

    // Starts a new request description; abandons a held transfer. With post
    // the arguments go in the body as a form instead of after the URL. An
    // output file is not supported: the reply always stays in memory.
    void Init(const char* url, bool post = false, const char* outputFile = nullptr);
    // Appends "?" (first) or "&", the name as given, "=" and the encoded value
    // (nothing for a null value).
    void AddArg(const char* name, const char* value);
    void AddArg(const char* name, int value);
    // Abandons a held transfer and starts one for the URL and the arguments.
    void DoRequest(int unused = 0);
    // 2 without a transfer; otherwise advances it without blocking and gives
    // 0 in progress, 1 done, 2 failed.
    int GetStatus();
    // The reply as zero-terminated text at status 1, else null; valid until
    // the next Init, DoRequest or the destruction of the client.
    const char* GetContents();

    // Limits for transfers started afterwards.
    void SetLimits(const TLimits& limits) { mLimits = limits; }
    const TLimits& GetLimits() const { return mLimits; }

    str GetUrl() const { return mUrl; }
    str GetArguments() const { return mArguments; }

    // A value with every byte outside letters, digits and "-._~!*'()" as "%"
    // and two upper-case hexadecimal digits.
    static str EncodeValue(const char* value);

private:
    void Abandon();

    str mUrl;
    str mArguments;
    str mOutputFile;
    bool mFirstArg;
    bool mPost;
    THttpData* mTransfer;
    TLimits mLimits;
};

#endif
