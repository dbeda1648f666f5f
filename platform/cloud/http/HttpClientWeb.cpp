// HTTP in the browser: its fetch, asynchronous. The blocking calls cannot exist on the page's one
// thread; they answer with the reason.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "platform/cloud/HttpAsync.h"

namespace sc::cloud {

namespace {

struct Request {
    HttpDone done;
    std::string body, contentType;
    const char* headers[3] = {"Content-Type", nullptr, nullptr};
};

void Finished(emscripten_fetch_t* fetch) {
    std::unique_ptr<Request> request(static_cast<Request*>(fetch->userData));
    HttpResponse r;
    r.status = fetch->status;
    if (fetch->data && fetch->numBytes > 0)
        r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    if (r.status == 0)
        r.error = "no answer (refused, timed out or not allowed from this page)";
    else if (!r.ok())
        r.error = "HTTP " + std::to_string(r.status) + " " + fetch->statusText;
    emscripten_fetch_close(fetch);
    if (request->done) request->done(std::move(r));
}

void Send(const char* method, const std::string& url, std::unique_ptr<Request> request,
          double timeoutSeconds) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        HttpResponse r;
        r.error = "not an http or https address: \"" + url + "\"";
        if (request->done) request->done(std::move(r));
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, method, sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned>(timeoutSeconds > 0 ? timeoutSeconds * 1000 : 0);
    if (!request->contentType.empty()) {
        request->headers[1] = request->contentType.c_str();
        attr.requestHeaders = request->headers;
        attr.requestData = request->body.data();
        attr.requestDataSize = request->body.size();
    }
    attr.onsuccess = Finished;
    attr.onerror = Finished;
    attr.userData = request.release();
    emscripten_fetch(&attr, url.c_str());
}

}  // namespace

HttpResponse HttpGet(const std::string& url, double) {
    return {0, {}, "no blocking request in the browser: " + url};
}

HttpResponse HttpPost(const std::string& url, const std::string&, const std::string&, double) {
    return {0, {}, "no blocking request in the browser: " + url};
}

void HttpGetAsync(const std::string& url, double timeoutSeconds, HttpDone done) {
    auto request = std::make_unique<Request>();
    request->done = std::move(done);
    Send("GET", url, std::move(request), timeoutSeconds);
}

void HttpPostAsync(const std::string& url, const std::string& body, const std::string& contentType,
                   double timeoutSeconds, HttpDone done) {
    auto request = std::make_unique<Request>();
    request->done = std::move(done);
    request->body = body;
    request->contentType = contentType;
    Send("POST", url, std::move(request), timeoutSeconds);
}

}  // namespace sc::cloud
