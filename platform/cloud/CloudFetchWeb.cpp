// The browser's fetch: asynchronous on the page's one thread, with the desktop's deadline and
// size limit. The answer is checked and cached as on the desktop and taken up by the next frame's
// TakeCompleted.
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/HttpAsync.h"
#include "platform/cloud/fetch/Job.h"

namespace sc {

void CloudServices::FetchAsync() {
    if (fetching()) return;
    job_ = NewJob();
    const std::string& url = settings_.remoteConfigUrl;
    if (url.rfind("file:", 0) == 0) {  // the page's own files: read at once
        job_->End(job_->Run());
        return;
    }
    cloud::HttpGetAsync(url,
                        {.timeoutSeconds = settings_.timeoutSeconds,
                         .maxAnswerBytes = kMaxAnswerBytes,
                         .cancel = &job_->cancel},
                        [job = job_, url](cloud::HttpResponse r) {
                            if (r.ok())
                                job->End(job->Finish(std::move(r.body), {}));
                            else
                                job->End(job->Finish(std::nullopt, url + ": " + r.error));
                        });
}

}  // namespace sc
