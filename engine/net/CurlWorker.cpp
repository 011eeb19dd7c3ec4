/*
 * Runs HTTP exchanges on one background thread around a curl multi handle. submit() parks a job
 * under the mutex and wakes the loop in run(), which turns waiting jobs into Transfers, lets curl
 * move them on and passes finished ones to deliver_. A Transfer ties one easy handle to the
 * buffers that curl's callbacks fill, so it must outlive the handle's stay in the multi handle.
 */
#include "engine/net/CurlWorker.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

// The longest single wait of the loop; submit() and the destructor cut it short with
// curl_multi_wakeup.
constexpr int kIdlePollMs = 1000;
constexpr long kMaxRedirects = 5;

// curl needs its global set-up before the first handle is made; call_once keeps it to one run
// however many workers there are.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* multiOf(void* multi) { return static_cast<CURLM*>(multi); }

// curl's header data has no closing zero, so the size is needed. "HTTP/1.1 404 Not Found\r\n"
// loses its last two characters.
std::string trimmedLine(const char* data, std::size_t size) {
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

} // namespace

// curl keeps raw pointers to this object and to its errors buffer, so it cannot be copied and
// stays at one heap address behind a unique_ptr.
struct CurlWorker::Transfer {
    WebJob job;
    CURL* easy = nullptr;
    std::string answer;
    std::string statusLine;
    char errors[CURL_ERROR_SIZE] = {};
    // Set by onAnswer, because curl itself reports that refusal only as a failed write.
    bool tooLarge = false;
    // Taken when the worker picks the job up, so time spent waiting in submitted_ does not count.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    explicit Transfer(WebJob j) : job(std::move(j)), easy(curl_easy_init()) {}
    ~Transfer() { curl_easy_cleanup(easy); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    void configure();
    WebResult result(CURLcode code) const;
    std::string errorText(CURLcode code, long status) const;

    static std::size_t onAnswer(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
};

// Called for each piece of the body. With a limit of 1048576 bytes and 1048000 held, a piece of
// 1000 would make 1049000 and is refused whole.
std::size_t CurlWorker::Transfer::onAnswer(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    // Returning less than was given ends the exchange: a huge answer never fills memory.
    if (transfer.answer.size() + bytes > transfer.job.maxAnswerBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.answer.append(data, bytes);
    return bytes;
}

// Called once per header line; returning the full size tells curl to go on.
std::size_t CurlWorker::Transfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    // The last status line wins: after a redirect or a "100 Continue" another one follows.
    if (bytes >= 5 && std::memcmp(data, "HTTP/", 5) == 0) transfer.statusLine = trimmedLine(data, bytes);
    return bytes;
}

void CurlWorker::Transfer::configure() {
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errors);
    // Signals cannot be used off the main thread; a name lookup in flight is abandoned, not
    // waited for, when the engine ends.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects get the same limit as the first address, so a server cannot send the exchange on
    // to another scheme such as file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Lets curl refuse an answer by its announced length; onAnswer counts what really arrives,
    // also when no length was announced.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxAnswerBytes));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Hitch");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onAnswer);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    if (job.method == WebRequest::Method::Post) {
        // The body lives in the job as long as the exchange; its type is the form's.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.body.c_str());
        // With the size given, curl does not look for a closing zero, so an empty body is sent as
        // empty.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
    }
}

// The size check comes first, since curl's own text would only speak of a write error. A 404 is
// CURLE_OK to curl and is caught by its status; with no status line kept, 503 gives "HTTP 503".
std::string CurlWorker::Transfer::errorText(CURLcode code, long status) const {
    if (tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return fmt::format("the answer is larger than {} bytes", job.maxAnswerBytes);
    if (code != CURLE_OK) return errors[0] != '\0' ? std::string(errors) : std::string(curl_easy_strerror(code));
    if (status >= 400) return statusLine.empty() ? fmt::format("HTTP {}", status) : statusLine;
    return {};
}

WebResult CurlWorker::Transfer::result(CURLcode code) const {
    WebResult result;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.responseCode);
    result.error = errorText(code, result.responseCode);
    // A cut-off or failed exchange has no answer to read; an error status keeps the server's.
    if (code == CURLE_OK && !tooLarge) result.text = answer;
    result.durationMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return result;
}

CurlWorker::CurlWorker(Deliver deliver) : deliver_(std::move(deliver)) {
    initialiseCurlOnce();
    multi_ = curl_multi_init();
    // Started last: run() uses multi_ at once.
    thread_ = std::thread([this] { run(); });
}

CurlWorker::~CurlWorker() {
    // The flag is set before the wakeup, so the woken loop sees it. The multi handle is cleaned up
    // only after the join, when run() has taken its easy handles out.
    stopping_ = true;
    curl_multi_wakeup(multiOf(multi_));
    thread_.join();
    curl_multi_cleanup(multiOf(multi_));
}

void CurlWorker::submit(WebJob job) {
    {
        std::lock_guard lock(mutex_);
        submitted_.push_back(std::move(job));
    }
    // A wakeup sent while the loop is not polling is kept by curl and ends the next poll at once,
    // so the job is not left waiting.
    curl_multi_wakeup(multiOf(multi_));
}

void CurlWorker::run() {
    while (!stopping_) {
        startSubmitted();
        int running = 0;
        curl_multi_perform(multiOf(multi_), &running);
        finishDone();
        curl_multi_poll(multiOf(multi_), nullptr, 0, kIdlePollMs, nullptr);
    }
    // Exchanges still in flight are dropped without a call to deliver_; each easy handle leaves
    // the multi handle before its Transfer frees it.
    for (auto& transfer : transfers_) curl_multi_remove_handle(multiOf(multi_), transfer->easy);
    transfers_.clear();
}

void CurlWorker::startSubmitted() {
    std::vector<WebJob> jobs;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that setting up the handles does not hold up a thread in submit().
        jobs.swap(submitted_);
    }
    for (WebJob& job : jobs) {
        auto transfer = std::make_unique<Transfer>(std::move(job));
        transfer->configure();
        curl_multi_add_handle(multiOf(multi_), transfer->easy);
        transfers_.push_back(std::move(transfer));
    }
}

void CurlWorker::finishDone() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multiOf(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Copied out now, because curl_multi_remove_handle makes the message invalid.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        const auto found = std::find_if(transfers_.begin(), transfers_.end(),
                                        [easy](const auto& transfer) { return transfer->easy == easy; });
        if (found == transfers_.end()) continue;
        std::unique_ptr<Transfer> transfer = std::move(*found);
        transfers_.erase(found);
        curl_multi_remove_handle(multiOf(multi_), easy);
        // Only the request pointer is moved out of the job; result() does not read it, so the
        // order in which the arguments are evaluated does not matter.
        deliver_(std::move(transfer->job.request), transfer->result(code));
    }
}

} // namespace engine
