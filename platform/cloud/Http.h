#pragma once
#include <string>

namespace sc::cloud {

struct HttpResponse {
    int status = 0;  // 0: no answer (refused, timed out, bad address)
    std::string body;
    std::string error;  // why there was no answer, or the status line's reason
    bool ok() const { return status >= 200 && status < 300; }
};

// One request to an http:// or https:// address, bounded by `timeoutSeconds` for the connection
// and for each read and write. No redirects are followed. Safe to call from any thread.
HttpResponse HttpGet(const std::string& url, double timeoutSeconds);
HttpResponse HttpPost(const std::string& url, const std::string& body,
                      const std::string& contentType, double timeoutSeconds);

}  // namespace sc::cloud
