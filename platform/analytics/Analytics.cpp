#include "platform/analytics/Analytics.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "platform/cloud/Http.h"

namespace sc {

namespace fs = std::filesystem;

namespace {

std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char out[96];
    std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return out;
}

uint64_t ReadOffset(const fs::path& file) {
    std::ifstream in(file);
    uint64_t v = 0;
    if (in >> v) return v;
    return 0;
}

}  // namespace

Analytics::Analytics(fs::path stateDir, std::string collectorUrl, double timeoutSeconds,
                     int batchSize)
    : dir_(std::move(stateDir)),
      collector_(std::move(collectorUrl)),
      timeout_(timeoutSeconds),
      batchSize_(static_cast<size_t>(batchSize < 1 ? 1 : batchSize)) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    appendedBytes_ = fs::exists(logPath(), ec) ? fs::file_size(logPath(), ec) : 0;
    if (appendedBytes_ > 0) {
        // A line torn by a crash is ended, so the next event starts a line of its own.
        std::ifstream in(logPath(), std::ios::binary);
        in.seekg(-1, std::ios::end);
        if (in.get() != '\n') {
            std::ofstream(logPath(), std::ios::binary | std::ios::app) << '\n';
            ++appendedBytes_;
        }
    }
    sentBytes_ = ReadOffset(sentPath());
    // A log shorter than the mark was replaced: deliver it from the start.
    if (sentBytes_ > appendedBytes_) sentBytes_ = 0;
    if (!collector_.empty()) StartSender();
}

Analytics::~Analytics() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (sender_.joinable()) sender_.join();
    if (log_) std::fclose(log_);
}

int Analytics::CheckDependencies() const {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    std::FILE* f = std::fopen(logPath().c_str(), "ab");
    if (!f) return 1;
    std::fclose(f);
    return 0;
}

void Analytics::Problem(std::string text) {
    std::lock_guard lock(mutex_);
    if (problems_.size() < 100) problems_.push_back(std::move(text));
}

std::vector<std::string> Analytics::TakeProblems() {
    std::lock_guard lock(mutex_);
    return std::exchange(problems_, {});
}

bool Analytics::LogEvent(std::string_view name, const nlohmann::json& params) {
    if (!log_ && !logFailed_) {
        log_ = std::fopen(logPath().c_str(), "ab");
        if (!log_) {
            logFailed_ = true;  // said once; later events are dropped quietly
            Problem("analytics: cannot append to " + logPath().string());
        }
    }
    if (!log_) return false;
    nlohmann::json e = {{"time", UtcNow()},
                        {"installation", installationId_},
                        {"name", std::string(name)},
                        {"params", params}};
    std::string line = e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Flushed per event: once this returns, a crash of the game no longer loses it.
    if (std::fwrite(line.data(), 1, line.size(), log_) != line.size() || std::fflush(log_) != 0) {
        Problem("analytics: writing " + logPath().string() + " failed");
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        appendedBytes_ += line.size();
    }
    wake_.notify_all();
    return true;
}

uint64_t Analytics::sentBytes() const {
    std::lock_guard lock(mutex_);
    return sentBytes_;
}

bool Analytics::WaitUntilSent(double seconds) const {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, std::chrono::duration<double>(seconds),
                          [&] { return sentBytes_ >= appendedBytes_; });
}

std::string Analytics::Batch(uint64_t offset, uint64_t& next, size_t& count) const {
    std::ifstream in(logPath(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::string body = "[", line;
    next = offset;
    count = 0;
    while (count < batchSize_ && std::getline(in, line)) {
        if (in.eof()) break;  // a line still being written has no newline yet
        next += line.size() + 1;
        if (!nlohmann::json::accept(line)) continue;  // torn by a crash: nothing to deliver
        body += (count++ ? "," : "") + line;
    }
    body += "]";
    return body;
}

void Analytics::SaveOffset(uint64_t offset) const {
    fs::path tmp = sentPath();
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << offset;
    }
    std::error_code ec;
    fs::rename(tmp, sentPath(), ec);
}

bool Analytics::PostBatch(uint64_t& offset, bool& failing) {
    uint64_t next = offset;
    size_t count = 0;
    const std::string body = Batch(offset, next, count);
    if (next == offset) return false;
    if (count > 0) {
        cloud::HttpResponse r = cloud::HttpPost(collector_, body, "application/json", timeout_);
        if (!r.ok()) {
            // Said once per outage; the sender keeps trying with a growing pause.
            if (!failing) Problem("analytics: " + collector_ + ": " + r.error + "; retrying");
            failing = true;
            return false;
        }
        if (failing) Problem("analytics: " + collector_ + " reached again");
        failing = false;
    }
    offset = next;
    SaveOffset(offset);
    return true;
}

void Analytics::Send() {
    double pause = 0.25;
    bool failing = false;
    for (;;) {
        uint64_t offset;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || sentBytes_ < appendedBytes_; });
            if (stop_) return;
            offset = sentBytes_;
        }
        if (PostBatch(offset, failing)) {
            pause = 0.25;
            std::lock_guard lock(mutex_);
            sentBytes_ = offset;
            wake_.notify_all();
            continue;
        }
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::duration<double>(pause), [&] { return stop_; }))
            return;
        pause = std::min(pause * 2, 8.0);
    }
}

}  // namespace sc
