// The HTTP client over libcurl's multi interface, driven from GetStatus.
#include "hiscore/simplehttp.h"

#include "base/debug.h"
#include "hiscore/httpbuffer.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <string>

const char TSimpleHttp::kUserAgent[] = "qmlib/Mac";

// State of one request, owned by TSimpleHttp through mTransfer. Curl holds raw pointers to this
// object, its error array and its body, so the handles must be released before it is deleted.
struct THttpData {
    explicit THttpData(size_t limit) : buffer(limit) { error[0] = 0; }

    std::string url;       // the base URL and, for GET, the arguments
    std::string body;      // the form body of a POST
    std::string baseUrl;   // for log lines; never the arguments
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    THttpBuffer buffer;
    bool overflow = false;
    int status = TSimpleHttp::kInProgress;
    char error[CURL_ERROR_SIZE];
};

namespace {

bool GlobalInit()
{
    // Initialised once, on the first request; a failed result is kept, so every later request
    // fails too.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

size_t WriteReply(char* bytes, size_t size, size_t count, void* user)
{
    THttpData* data = static_cast<THttpData*>(user);
    const size_t n = size * count;
    // Returning fewer bytes than were offered makes curl abort, and the overflow flag lets
    // GetStatus tell this case from other write errors.
    if (!data->buffer.Append(bytes, n)) {
        data->overflow = true;
        return 0;  // ends the transfer with a write error
    }
    return n;
}

bool IsUnreserved(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also matches the terminating zero, hence the extra test on c.
    return std::strchr("-._~!*'()", c) != nullptr && c != 0;
}

// Lets go of the curl handles; the reply stays.
void ReleaseHandles(THttpData* data)
{
    if (data->easy != nullptr) {
        // The easy handle has to leave the multi handle before either is cleaned up. Nulling both
        // pointers makes a second call harmless.
        if (data->multi != nullptr)
            curl_multi_remove_handle(data->multi, data->easy);
        curl_easy_cleanup(data->easy);
        data->easy = nullptr;
    }
    if (data->multi != nullptr) {
        curl_multi_cleanup(data->multi);
        data->multi = nullptr;
    }
}

// Ends the request but keeps the THttpData, so GetStatus can go on reporting kFailed. The reason
// may point into data->error, which outlives the handles.
void Fail(THttpData* data, const char* why)
{
    WriteDbg("HTTP: request to %s failed: %s", data->baseUrl.c_str(), why);
    data->status = TSimpleHttp::kFailed;
    ReleaseHandles(data);
}

}  // namespace

TSimpleHttp::TSimpleHttp()
    : mFirstArg(true),
      mPost(false),
      mTransfer(nullptr)
{
}

TSimpleHttp::~TSimpleHttp()
{
    Abandon();
}

// Drops the current transfer, finished or not, along with its reply. Init, DoRequest and the
// destructor all come through here.
void TSimpleHttp::Abandon()
{
    if (mTransfer == nullptr)
        return;
    ReleaseHandles(mTransfer);
    delete mTransfer;
    mTransfer = nullptr;
}

// Clears the arguments, so AddArg calls belong between Init and DoRequest.
void TSimpleHttp::Init(const char* url, bool post, const char* outputFile)
{
    Abandon();
    mUrl = str(url);
    mArguments = str();
    mFirstArg = true;
    mPost = post;
    mOutputFile = str(outputFile);
    if (mOutputFile.length() != 0)
        WriteDbg("HTTP: output files are not supported; the reply stays in memory");
}

str TSimpleHttp::EncodeValue(const char* value)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    if (value != nullptr) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value); *p; ++p) {
            if (IsUnreserved(*p)) {
                out += static_cast<char>(*p);
            } else {
                out += '%';
                // High four bits first, then the low four: byte 0xE9 becomes "%E9", and a space
                // (0x20) "%20".
                out += kHex[*p >> 4];
                out += kHex[*p & 15];
            }
        }
    }
    return str(out.c_str());
}

// Builds "?a=1&b=2" piece by piece; the leading "?" is added for a POST as well, and DoRequest
// skips it there.
void TSimpleHttp::AddArg(const char* name, const char* value)
{
    str arg(mFirstArg ? "?" : "&");
    arg += str(name);
    arg += str("=");
    arg += EncodeValue(value);
    mArguments += arg;
    mFirstArg = false;
}

void TSimpleHttp::AddArg(const char* name, int value)
{
    // The longest 32-bit value, "-2147483648", takes 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    AddArg(name, text);
}

// Only sets the transfer up; bytes move when GetStatus is called. The URL and arguments are kept,
// so calling this again repeats the same request from the start.
void TSimpleHttp::DoRequest(int)
{
    Abandon();
    THttpData* data = new THttpData(mLimits.maxReplyBytes);
    mTransfer = data;
    data->baseUrl = mUrl.c_str();
    if (mPost) {
        data->url = mUrl.c_str();
        // "?a=1&b=2" is sent as "a=1&b=2"; without arguments the body is empty, and adding 1 to
        // the pointer is avoided.
        data->body = mArguments.length() ? mArguments.c_str() + 1 : "";  // without the "?"
    } else {
        data->url = std::string(mUrl.c_str()) + mArguments.c_str();
    }

    if (!GlobalInit()) {
        Fail(data, "the HTTP library did not start");
        return;
    }
    data->multi = curl_multi_init();
    data->easy = curl_easy_init();
    if (data->multi == nullptr || data->easy == nullptr) {
        Fail(data, "no transfer handle");
        return;
    }
    CURL* e = data->easy;
    curl_easy_setopt(e, CURLOPT_URL, data->url.c_str());
    curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    // Keeps curl from using signals for its timeouts, which could disturb other threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, data->error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteReply);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, data);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, mLimits.connectMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, mLimits.transferMs);
    // Refuses a reply whose announced length is already too big; WriteReply handles those that
    // only turn out so while arriving.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(mLimits.maxReplyBytes));
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // The loopback never goes through a proxy.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    if (mPost) {
        // Curl does not copy this text, so it has to point into data->body, which lasts as long as
        // the transfer.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, data->body.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(data->body.size()));
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (curl_multi_add_handle(data->multi, e) != CURLM_OK)
        Fail(data, "the transfer could not be started");
}

// Must be called repeatedly until it stops returning kInProgress, since each call moves the
// transfer on by whatever is ready, without waiting. With no request it returns kFailed.
int TSimpleHttp::GetStatus()
{
    THttpData* data = mTransfer;
    if (data == nullptr)
        return kFailed;
    // A finished transfer has no handles left, so it must not reach curl_multi_perform again.
    if (data->status != kInProgress)
        return data->status;

    int running = 0;
    const CURLMcode code = curl_multi_perform(data->multi, &running);
    if (code != CURLM_OK) {
        Fail(data, curl_multi_strerror(code));
        return data->status;
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(data->multi, &left)) {
        if (msg->msg != CURLMSG_DONE || msg->easy_handle != data->easy)
            continue;
        // Copied out first, because msg is no longer valid once the handle is removed.
        const CURLcode result = msg->data.result;
        // This means the transfer itself worked. Curl is not told to fail on HTTP errors, so a 404
        // page also ends as kDone.
        if (result == CURLE_OK) {
            data->status = kDone;
            ReleaseHandles(data);
        } else if (data->overflow || result == CURLE_FILESIZE_EXCEEDED) {
            char why[64];
            std::snprintf(why, sizeof why, "reply larger than %zu bytes", data->buffer.Limit());
            Fail(data, why);
        } else {
            // Curl's detailed message is preferred; the array starts out empty, so the general
            // text is used when curl wrote none.
            Fail(data, data->error[0] ? data->error : curl_easy_strerror(result));
        }
        // The multi handle is gone by now, so the loop must not query it again.
        break;
    }
    return data->status;
}

// Gives null until GetStatus has returned kDone. The buffer belongs to the transfer, so the
// pointer must not be used after the next Init or DoRequest, or once this object is destroyed.
const char* TSimpleHttp::GetContents()
{
    if (mTransfer == nullptr || mTransfer->status != kDone)
        return nullptr;
    return mTransfer->buffer.Data();
}
