/*
 * Sends blocking HTTP requests with cpp-httplib and turns each outcome into one HttpResponse. The
 * public calls build a request and pass it to Send, which splits the address and runs the client
 * on the calling thread. Beside it a Watchdog thread shuts the connection at the deadline or on
 * cancellation, while a receiver gathers the body and refuses one that grows too long. Send then
 * tests the possible reasons for the ending in a fixed order, since several can hold at once.
 */
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

#include "platform/cloud/Http.h"

namespace sc::cloud {

namespace {

using Clock = std::chrono::steady_clock;

struct Address {
    std::string origin;  // scheme://host[:port]
    std::string path;    // from the first slash on, query included
};

bool Split(const std::string& url, Address& out) {
    static const std::regex kUrl(R"(^(https?://[^/?#\s]+)([^#\s]*)$)", std::regex::icase);
    std::smatch m;
    if (!std::regex_match(url, m, kUrl)) return false;
    out.origin = m[1];
    out.path = m[2].length() ? std::string(m[2]) : "/";
    if (out.path[0] != '/') out.path = "/" + out.path;
    return true;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

// Ends the request at its deadline or when it is cancelled, by shutting its socket: the client's
// own timeouts bound each read, not the whole answer. A stop that comes before the socket exists
// does nothing, so it is repeated until the request has ended.
class Watchdog {
  public:
    Watchdog(httplib::Client& client, Clock::time_point deadline, const HttpCancel* cancel)
        : thread_([this, &client, deadline, cancel] { Watch(client, deadline, cancel); }) {}
    // The thread uses the client by reference, so the client must outlive the watchdog; the join
    // ends that use. done_ is set here as well because Finish is not reached when the send throws.
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Marks the request ended and tells whether the watchdog had to stop it.
    enum class Fired { No, Deadline, Cancelled };
    Fired Finish() {
        // The loop in Watch tests done_ under this same lock before it sets fired_, so the verdict
        // returned here can no longer change.
        std::lock_guard lock(mutex_);
        done_ = true;
        wake_.notify_one();
        return fired_;
    }

  private:
    void Watch(httplib::Client& client, Clock::time_point deadline, const HttpCancel* cancel) {
        std::unique_lock lock(mutex_);
        while (!done_) {
            // Cancellation is tested before the deadline, so a request to which both apply counts
            // as cancelled.
            if (cancel && cancel->cancelled()) {
                fired_ = Fired::Cancelled;
            } else if (Clock::now() >= deadline) {
                fired_ = Fired::Deadline;
            }
            if (fired_ != Fired::No) {
                // Unlocked during the stop so that Finish can take the mutex meanwhile. done_ may
                // therefore be set by the time the lock is back, which the wait's condition
                // notices at once.
                lock.unlock();
                client.stop();
                lock.lock();
                wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; });
                continue;
            }
            // Cancellation is looked at this often.
            wake_.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(25)),
                             [this] { return done_; });
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    Fired fired_ = Fired::No;
    // Declared last so that the mutex, the condition and both flags exist before the thread that
    // uses them starts.
    std::thread thread_;
};

std::string Describe(httplib::Error error) {
    switch (error) {
        case httplib::Error::Connection:
        case httplib::Error::ConnectionTimeout:
            return "cannot connect";
        case httplib::Error::Read:
            return "the connection closed before the answer was complete";
        case httplib::Error::Write:
            return "the connection closed while the request was sent";
        case httplib::Error::SSLConnection:
            return "the secure connection failed";
        case httplib::Error::SSLServerVerification:
            return "the server's certificate cannot be verified";
        default:
            return httplib::to_string(error);
    }
}

HttpResponse Send(const std::string& url, httplib::Request request, const HttpOptions& o) {
    HttpResponse r;
    Address a;
    if (!Split(url, a)) {
        r.error = "not an http or https address: \"" + url + "\"";
        return r;
    }
    const auto start = Clock::now();
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(o.timeoutSeconds));
    httplib::Client client(a.origin);
    // A single read or write may take the whole time; the watchdog ends the request at the
    // deadline, a little before these would.
    client.set_connection_timeout(whole);
    client.set_read_timeout(whole + std::chrono::seconds(1));
    client.set_write_timeout(whole + std::chrono::seconds(1));
    client.set_follow_location(false);
    request.path = a.path;
    bool tooLong = false;
    request.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
        // Tested before the append, so the body never passes the limit: with a limit of 10, pieces
        // of 6 and 5 bytes leave 6 in the body, and returning false makes the client give up.
        if (o.maxAnswerBytes != 0 && r.body.size() + size > o.maxAnswerBytes) {
            tooLong = true;
            return false;
        }
        r.body.append(data, size);
        return true;
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    bool sent = false;
    Watchdog::Fired fired = Watchdog::Fired::No;
    {
        // The inner scope joins the watchdog's thread before the outcome is weighed.
        Watchdog watchdog(client, start + whole, o.cancel);
        sent = client.send(request, response, error);
        fired = watchdog.Finish();
    }
    // Comes first because refusing the body also makes the send fail, and the general failure text
    // would hide the real reason.
    if (tooLong) {
        r.body.clear();
        r.error = "the answer is longer than " + std::to_string(o.maxAnswerBytes) + " bytes";
        return r;
    }
    if (fired == Watchdog::Fired::Cancelled) {
        r.body.clear();
        r.error = "cancelled";
        return r;
    }
    // The client's connection timeout equals the whole time, so it can give up just before the
    // watchdog wakes; a send that failed after that long counts as timed out too. A read error is
    // left out of this and is reported as a closed connection, unless the watchdog fired.
    if (fired == Watchdog::Fired::Deadline ||
        (!sent && Clock::now() - start >= whole && error != httplib::Error::Read)) {
        r.body.clear();
        r.timedOut = true;
        r.error = "no complete answer within " + Seconds(o.timeoutSeconds);
        return r;
    }
    if (!sent) {
        r.body.clear();
        r.error = Describe(error);
        return r;
    }
    r.status = response.status;
    // A status such as 404 is still an answer: its status and body are kept, and only the error
    // text is added.
    if (!r.ok()) r.error = "HTTP " + std::to_string(response.status) + " " + response.reason;
    return r;
}

}  // namespace

HttpResponse HttpGet(const std::string& url, const HttpOptions& options) {
    httplib::Request request;
    request.method = "GET";
    return Send(url, std::move(request), options);
}

HttpResponse HttpPost(const std::string& url, const std::string& body,
                      const std::string& contentType, const HttpOptions& options) {
    httplib::Request request;
    request.method = "POST";
    request.body = body;
    request.set_header("Content-Type", contentType);
    return Send(url, std::move(request), options);
}

}  // namespace sc::cloud
