// The browser's fetch: asynchronous on the page's one thread. The answer is checked and cached as
// on the desktop and taken up by the next frame's TakeCompleted.
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/HttpAsync.h"

namespace sc {

void CloudServices::FetchAsync() {
    if (running_) return;
    running_ = true;
    done_.reset();
    const std::string& url = settings_.remoteConfigUrl;
    if (url.rfind("file:", 0) == 0) {  // the page's own files: read at once
        done_ = RunFetch();
        running_ = false;
        return;
    }
    cloud::HttpGetAsync(url, settings_.timeoutSeconds, [this, url](cloud::HttpResponse r) {
        if (r.ok())
            done_ = Finish(std::move(r.body), {});
        else
            done_ = Finish(std::nullopt, url + ": " + r.error);
        running_ = false;
    });
}

}  // namespace sc
