#pragma once
#include <atomic>
#include <cstddef>
#include <string>

namespace sc::cloud {

// Ends requests in flight from another thread (the game quitting): each one that was given it
// stops within a few tens of milliseconds, with the error "cancelled".
class HttpCancel {
  public:
    void Cancel() { cancelled_.store(true, std::memory_order_release); }
    bool cancelled() const { return cancelled_.load(std::memory_order_acquire); }

  private:
    std::atomic<bool> cancelled_{false};
};

struct HttpOptions {
    // The whole request, from connecting to the last byte of the answer; a server that answers a
    // byte at a time cannot stretch it.
    double timeoutSeconds = 5;
    // A longer answer is refused as soon as it passes this; 0: no limit.
    size_t maxAnswerBytes = 0;
    const HttpCancel* cancel = nullptr;
};

struct HttpResponse {
    int status = 0;  // 0: no answer (refused, timed out, bad address, too long)
    std::string body;
    std::string error;      // why there was no answer, or the status line's reason
    bool timedOut = false;  // the deadline passed before the answer was complete
    bool ok() const { return status >= 200 && status < 300; }
};

// One request to an http:// or https:// address. No redirects are followed. Safe to call from
// any thread.
HttpResponse HttpGet(const std::string& url, const HttpOptions& options);
HttpResponse HttpPost(const std::string& url, const std::string& body,
                      const std::string& contentType, const HttpOptions& options);

}  // namespace sc::cloud
