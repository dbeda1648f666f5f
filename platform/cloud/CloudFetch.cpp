// The desktop's fetch: the whole request on a worker thread, taken up by the main thread.
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/fetch/Job.h"

namespace sc {

void CloudServices::FetchAsync() {
    if (fetching()) return;
    if (worker_.joinable()) worker_.join();
    job_ = NewJob();
    worker_ = std::thread([job = job_] { job->End(job->Run()); });
}

}  // namespace sc
