#pragma once
#include <functional>
#include <string>

#include "platform/cloud/Http.h"

namespace sc::cloud {

// Requests for a thread that may never wait (the browser's, where the blocking calls of Http.h do
// not exist): they return at once and `done` runs on this same thread once the answer or the
// failure is in, on a later turn of the browser's event loop. The options hold as for the
// blocking calls: the deadline is the whole request's, a longer answer is refused as it arrives,
// and a cancelled request ends with "cancelled" (`options.cancel` must outlive the request).
// Browser build only; the browser follows redirects itself.
using HttpDone = std::function<void(HttpResponse)>;
void HttpGetAsync(const std::string& url, const HttpOptions& options, HttpDone done);
void HttpPostAsync(const std::string& url, const std::string& body, const std::string& contentType,
                   const HttpOptions& options, HttpDone done);

}  // namespace sc::cloud
