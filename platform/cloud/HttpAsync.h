#pragma once
#include <functional>
#include <string>

#include "platform/cloud/Http.h"

namespace sc::cloud {

// Requests for a thread that may never wait (the browser's, where the blocking calls of Http.h do
// not exist): they return at once and `done` runs on this same thread once the answer or the
// failure is in, on a later turn of the browser's event loop. Browser build only; the browser
// follows redirects itself.
using HttpDone = std::function<void(HttpResponse)>;
void HttpGetAsync(const std::string& url, double timeoutSeconds, HttpDone done);
void HttpPostAsync(const std::string& url, const std::string& body, const std::string& contentType,
                   double timeoutSeconds, HttpDone done);

}  // namespace sc::cloud
