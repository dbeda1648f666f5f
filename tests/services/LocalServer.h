/*
 * Runs an HTTP server on its own thread, from construction to destruction, so that client code can
 * be tested against real requests without an outside network; a null handler leaves its path
 * unregistered.
 */
#pragma once
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace sc::test {

// A server on 127.0.0.1 for the length of a test, answering as `handler` says.
class LocalServer {
  public:
    explicit LocalServer(httplib::Server::Handler get, httplib::Server::Handler post = nullptr) {
        if (get) server_.Get("/config", std::move(get));
        if (post) server_.Post("/events", std::move(post));
        // Binding before the thread starts fixes the port number, so url() is valid once the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        // Stopping ends the listen call, without which join would wait forever.
        server_.stop();
        thread_.join();
    }
    std::string url(const char* path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace sc::test
