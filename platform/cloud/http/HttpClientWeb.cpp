// HTTP in the browser: its fetch, asynchronous, ended by an AbortController at the deadline, as
// soon as the answer passes its limit, or when the request is cancelled. The blocking calls
// cannot exist on the page's one thread; they answer with the reason.
#include <emscripten.h>

#include <cstdio>
#include <unordered_map>

#include "platform/cloud/HttpAsync.h"

namespace sc::cloud {

namespace {

// How a request ended, as the page's script reports it.
enum Ending {
    // JsHttpSend uses these values as bare numbers, so both places must change together. There 0
    // also means that no reason to stop has been set yet.
    kAnswered = 0,
    kDeadline = 1,
    kCancelled = 2,
    kTooLong = 3,
    kNoAnswer = 4,
    kCutShort = 5
};

// Held from Send until the request ends, because the callback and the options are needed long
// after Send has returned.
struct Request {
    HttpDone done;
    HttpOptions options;
};

// The requests by id, which is all the script knows of them. There is no lock, as everything here
// runs on the page's one thread.
std::unordered_map<int, Request>& InFlight() {
    static std::unordered_map<int, Request> requests;
    return requests;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

// The answer is read as it streams in, so one over `maxBytes` is dropped at that point, not kept
// whole. Cancellation is looked at every 25 ms, as on the desktop.
// clang-format off
EM_JS(void, JsHttpSend, (int id, const char* method, const char* url, const char* body,
                         int bodySize, const char* contentType, double timeoutMs, double maxBytes,
                         int cancellable), {
    var requests = Module.httpRequests || (Module.httpRequests = {});
    var request = {ending: 0, over: false, answering: false, bytes: new Uint8Array(0), reason: ""};
    requests[id] = request;
    var controller = new AbortController();
    var stop = function(ending) {
        // The first reason to stop is kept. The abort makes the pending fetch or read fail, so the
        // catch below calls end with 4 or 5, and end prefers the reason stored here: a deadline is
        // reported as 1.
        if (!request.ending) request.ending = ending;
        controller.abort();
    };
    var timer = timeoutMs > 0 ? setTimeout(function() { stop(1); }, timeoutMs) : 0;
    var poll = cancellable ? setInterval(function() { if (_StuntCityHttpCancelled(id)) stop(2); }, 25) : 0;
    var end = function(status, ending) {
        // Lets a request be reported once. A throw out of the report itself would land in the
        // catch below and call this again.
        if (request.over) return;
        request.over = true;
        clearTimeout(timer);
        clearInterval(poll);
        _StuntCityHttpEnded(id, status, request.ending || ending, request.bytes.length);
    };
    var init = {method: UTF8ToString(method), signal: controller.signal};
    if (contentType) {
        init.headers = {"Content-Type": UTF8ToString(contentType)};
        // slice copies the bytes out of the heap while the caller's string still exists; the
        // browser may send them after this call has returned. A GET has no content type and so
        // gets no body, which fetch would refuse.
        init.body = HEAPU8.slice(body, body + bodySize);
    }
    fetch(UTF8ToString(url), init).then(function(response) {
        // From here on a failure means an answer cut short (5) and no longer a missing one (4).
        request.answering = true;
        request.reason = response.statusText || "";
        // An answer without a stream, such as a 204, ends at once with the empty array set above.
        if (!response.body) return end(response.status, 0);
        var reader = response.body.getReader();
        var chunks = [];
        var size = 0;
        var more = function() {
            return reader.read().then(function(part) {
                if (part.done) {
                    // The pieces are joined only when the stream is done: pieces of 3 and 4 bytes
                    // make an array of 7, with the second one set at 3.
                    var bytes = new Uint8Array(size);
                    var at = 0;
                    chunks.forEach(function(c) { bytes.set(c, at); at += c.length; });
                    request.bytes = bytes;
                    return end(response.status, 0);
                }
                size += part.value.length;
                // Counted before the piece is kept. With a limit of 100, pieces of 60 and 50 bytes
                // make 110, so the request ends with status 0 and no bytes handed over.
                if (maxBytes > 0 && size > maxBytes) {
                    stop(3);
                    return end(0, 3);
                }
                chunks.push(part.value);
                // Returning the next read's promise keeps the chain whole, so a later read that
                // fails still reaches the catch.
                return more();
            });
        };
        return more();
    }).catch(function() { end(0, request.answering ? 5 : 4); });
});

// Hands over the bytes and the reason and forgets the request, so it can be called only once for
// an id. `body` must have room for the size that StuntCityHttpEnded was given; the reason is cut
// to fit `reasonSize`, terminator included.
EM_JS(void, JsHttpTake, (int id, char* body, char* reason, int reasonSize), {
    var request = Module.httpRequests[id];
    delete Module.httpRequests[id];
    HEAPU8.set(request.bytes, body);
    stringToUTF8(request.reason, reason, reasonSize);
});
// clang-format on

void Send(const char* method, const std::string& url, const std::string& body,
          const std::string& contentType, const HttpOptions& options, HttpDone done) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        HttpResponse r;
        r.error = "not an http or https address: \"" + url + "\"";
        if (done) done(std::move(r));
        return;
    }
    static int lastId = 0;
    const int id = ++lastId;
    // Entered before the script starts, so that its calls back find the id.
    InFlight().emplace(id, Request{std::move(done), options});
    JsHttpSend(id, method, url.c_str(), body.data(), static_cast<int>(body.size()),
               contentType.empty() ? nullptr : contentType.c_str(), options.timeoutSeconds * 1000,
               static_cast<double>(options.maxAnswerBytes), options.cancel != nullptr);
}

}  // namespace

// The script calls this by name, so it needs C linkage and has to be kept in the build. An id no
// longer in flight answers 0.
extern "C" EMSCRIPTEN_KEEPALIVE int StuntCityHttpCancelled(int id) {
    const auto it = InFlight().find(id);
    return it != InFlight().end() && it->second.options.cancel &&
           it->second.options.cancel->cancelled();
}

extern "C" EMSCRIPTEN_KEEPALIVE void StuntCityHttpEnded(int id, int status, int ending, int size) {
    const auto it = InFlight().find(id);
    if (it == InFlight().end()) return;
    // Moved out and erased before the callback runs, so a callback that starts another request can
    // change the table freely.
    Request request = std::move(it->second);
    InFlight().erase(it);
    HttpResponse r;
    r.body.resize(static_cast<size_t>(size));
    char reason[128] = "";
    // Called for failures too, since this is also what removes the script's entry.
    JsHttpTake(id, r.body.data(), reason, sizeof reason);
    if (ending == kAnswered) {
        r.status = status;
        // HTTP/2 answers carry no reason text, and the message then ends at the number, as in
        // "HTTP 404".
        if (!r.ok()) r.error = "HTTP " + std::to_string(status) + (*reason ? " " : "") + reason;
    } else {
        r.body.clear();
        if (ending == kDeadline) {
            r.timedOut = true;
            r.error = "no complete answer within " + Seconds(request.options.timeoutSeconds);
        } else if (ending == kCancelled) {
            r.error = "cancelled";
        } else if (ending == kTooLong) {
            r.error = "the answer is longer than " +
                      std::to_string(request.options.maxAnswerBytes) + " bytes";
        } else if (ending == kCutShort) {
            r.error = "the connection closed before the answer was complete";
        } else {
            // The browser does not tell a page why a fetch failed, so these causes share one
            // message.
            r.error = "cannot connect (refused, unreachable or not allowed from this page)";
        }
    }
    if (request.done) request.done(std::move(r));
}

HttpResponse HttpGet(const std::string& url, const HttpOptions&) {
    HttpResponse r;
    // The status stays 0, so a caller that tests ok() sees an ordinary failure.
    r.error = "no blocking request in the browser: " + url;
    return r;
}

HttpResponse HttpPost(const std::string& url, const std::string&, const std::string&,
                      const HttpOptions& options) {
    return HttpGet(url, options);
}

void HttpGetAsync(const std::string& url, const HttpOptions& options, HttpDone done) {
    Send("GET", url, {}, {}, options, std::move(done));
}

void HttpPostAsync(const std::string& url, const std::string& body, const std::string& contentType,
                   const HttpOptions& options, HttpDone done) {
    // The content type must not be empty, because the script sends a body only together with that
    // header.
    Send("POST", url, body, contentType, options, std::move(done));
}

}  // namespace sc::cloud
