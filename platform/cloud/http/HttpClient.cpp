#include <httplib.h>

#include <regex>

#include "platform/cloud/Http.h"

namespace sc::cloud {

namespace {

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

template <class F>
HttpResponse Send(const std::string& url, double timeoutSeconds, F&& request) {
    HttpResponse r;
    Address a;
    if (!Split(url, a)) {
        r.error = "not an http or https address: \"" + url + "\"";
        return r;
    }
    httplib::Client client(a.origin);
    auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(timeoutSeconds));
    client.set_connection_timeout(whole);
    client.set_read_timeout(whole);
    client.set_write_timeout(whole);
    client.set_follow_location(false);
    httplib::Result res = request(client, a.path);
    if (!res) {
        r.error = httplib::to_string(res.error());
        return r;
    }
    r.status = res->status;
    r.body = res->body;
    if (!r.ok()) r.error = "HTTP " + std::to_string(res->status) + " " + res->reason;
    return r;
}

}  // namespace

HttpResponse HttpGet(const std::string& url, double timeoutSeconds) {
    return Send(url, timeoutSeconds,
                [](httplib::Client& c, const std::string& path) { return c.Get(path); });
}

HttpResponse HttpPost(const std::string& url, const std::string& body,
                      const std::string& contentType, double timeoutSeconds) {
    return Send(url, timeoutSeconds, [&](httplib::Client& c, const std::string& path) {
        return c.Post(path, body, contentType);
    });
}

}  // namespace sc::cloud
