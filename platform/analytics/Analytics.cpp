#include "platform/analytics/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <ctime>
#include <mutex>

#include "platform/analytics/sender/Shared.h"

namespace sc {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLog = "events.jsonl";
constexpr const char* kSent = "events.sent";
constexpr const char* kSequence = "events.seq";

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

// A whole number kept as text in a small file of the folder; 0 when absent or unreadable.
uint64_t ReadNumber(const fs::path& dir, const char* name, std::string* why) {
    std::optional<std::string> text = savefolder::Read(dir, name, 64, why);
    uint64_t v = 0;
    if (text) std::from_chars(text->data(), text->data() + text->size(), v);
    return v;
}

uint64_t FileSize(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

std::string ReadAt(int fd, uint64_t offset, size_t size) {
    std::string bytes(size, '\0');
    size_t got = 0;
    while (got < size) {
        const ssize_t n =
            pread(fd, bytes.data() + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// The sequence number in an event's id ("INSTALLATION:N"), 0 when it has none.
uint64_t SequenceOf(std::string_view line) {
    if (!nlohmann::json::accept(line)) return 0;
    const nlohmann::json e = nlohmann::json::parse(line);
    const auto it = e.find("id");
    if (it == e.end() || !it->is_string()) return 0;
    const std::string& id = it->get_ref<const std::string&>();
    const size_t colon = id.rfind(':');
    uint64_t n = 0;
    if (colon != std::string::npos)
        std::from_chars(id.data() + colon + 1, id.data() + id.size(), n);
    return n;
}

// The sequence number of the last numbered event in `tail`, the end of the log; 0 when none is.
uint64_t LastSequence(std::string_view tail) {
    while (!tail.empty()) {
        if (tail.back() == '\n') tail.remove_suffix(1);
        const size_t nl = tail.rfind('\n');
        if (const uint64_t n =
                SequenceOf(nl == std::string_view::npos ? tail : tail.substr(nl + 1)))
            return n;
        if (nl == std::string_view::npos) break;
        tail = tail.substr(0, nl + 1);
    }
    return 0;
}

}  // namespace

Analytics::Analytics(fs::path stateDir, std::string collectorUrl, double timeoutSeconds,
                     int batchSize)
    : dir_(std::move(stateDir)), shared_(std::make_shared<Shared>()) {
    Shared& s = *shared_;
    s.dir = dir_;
    s.collector = std::move(collectorUrl);
    s.timeout = timeoutSeconds;
    s.batchSize = static_cast<size_t>(batchSize < 1 ? 1 : batchSize);
    std::error_code ec;
    fs::create_directories(dir_, ec);

    std::string why;
    if (savefolder::Fd log = savefolder::Open(dir_, kLog, O_RDWR | O_APPEND, &why)) {
        s.appendedBytes = FileSize(log.get());
        const std::string tail =
            ReadAt(log.get(), s.appendedBytes - std::min<uint64_t>(s.appendedBytes, 65536), 65536);
        // A line torn by a crash is ended, so the next event starts a line of its own.
        if (!tail.empty() && tail.back() != '\n' && write(log.get(), "\n", 1) == 1)
            ++s.appendedBytes;
        // Numbers go on from the last event's, in case events.seq was lost.
        nextSequence_ = LastSequence(tail) + 1;
    } else if (!why.empty()) {
        s.problems.push_back("analytics: " + why + "; events are not kept");
        logFailed_ = true;
    }
    nextSequence_ = std::max(nextSequence_, ReadNumber(dir_, kSequence, &why));
    if (!why.empty()) s.problems.push_back("analytics: " + why);
    s.sentBytes = ReadNumber(dir_, kSent, &why);
    if (!why.empty()) s.problems.push_back("analytics: " + why);
    // A log shorter than the mark was replaced: deliver it from the start.
    if (s.sentBytes > s.appendedBytes) s.sentBytes = 0;
    if (!s.collector.empty()) StartSender();
}

Analytics::~Analytics() {
    StopSender();
}

void Analytics::ReserveSequence() {
    reservedTo_ = nextSequence_ + kSequenceBlock;
    std::string why;
    if (!savefolder::Replace(dir_, kSequence, std::to_string(reservedTo_), &why))
        shared_->Problem("analytics: " + why +
                         "; event ids may repeat after a restart if events.jsonl is lost");
}

int Analytics::CheckDependencies() const {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    std::string why;
    return savefolder::Open(dir_, kLog, O_WRONLY | O_APPEND | O_CREAT, &why) ? 0 : 1;
}

std::vector<std::string> Analytics::TakeProblems() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->problems, {});
}

bool Analytics::LogEvent(std::string_view name, const nlohmann::json& params) {
    if (!log_ && !logFailed_) {
        std::string why;
        log_ = savefolder::Open(dir_, kLog, O_WRONLY | O_APPEND | O_CREAT, &why);
        if (!log_) {
            logFailed_ = true;  // said once; later events are dropped quietly
            shared_->Problem("analytics: cannot append to " + logPath().string() +
                             (why.empty() ? "" : " (" + why + ")"));
        }
    }
    if (!log_) return false;
    if (nextSequence_ >= reservedTo_) ReserveSequence();
    nlohmann::json e = {{"id", installationId_ + ":" + std::to_string(nextSequence_)},
                        {"time", UtcNow()},
                        {"installation", installationId_},
                        {"name", std::string(name)},
                        {"params", params}};
    std::string line = e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // One write per event: once it returns, a crash of the game no longer loses it.
    const ssize_t n = write(log_.get(), line.data(), line.size());
    if (n != static_cast<ssize_t>(line.size())) {
        shared_->Problem("analytics: writing " + logPath().string() + " failed");
        // A partial line is ended, so it cannot join the next event's.
        if (n > 0 && write(log_.get(), "\n", 1) == 1) {
            std::lock_guard lock(shared_->mutex);
            shared_->appendedBytes += static_cast<uint64_t>(n) + 1;
        }
        return false;
    }
    ++nextSequence_;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->appendedBytes += line.size();
    }
    shared_->wake.notify_all();
    return true;
}

uint64_t Analytics::sentBytes() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->sentBytes;
}

bool Analytics::WaitUntilSent(double seconds) const {
    std::unique_lock lock(shared_->mutex);
    return shared_->wake.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [&] { return shared_->sentBytes >= shared_->appendedBytes; });
}

bool Analytics::Shared::ReadBatch(uint64_t offset, Batch& batch) const {
    std::string why;
    const savefolder::Fd log = savefolder::Open(dir, kLog, O_RDONLY, &why);
    if (!log) return false;
    batch.body = "[";
    batch.next = offset;
    batch.count = 0;
    std::string pending;  // bytes read past the last whole line
    while (batch.count < batchSize) {
        const std::string chunk = ReadAt(log.get(), batch.next + pending.size(), 65536);
        if (chunk.empty()) break;  // a line still being written has no newline yet
        pending += chunk;
        size_t from = 0;
        for (size_t nl;
             batch.count < batchSize && (nl = pending.find('\n', from)) != std::string::npos;
             from = nl + 1) {
            const std::string_view line = std::string_view(pending).substr(from, nl - from);
            batch.next += line.size() + 1;
            if (!nlohmann::json::accept(line)) continue;  // torn by a crash: nothing to deliver
            batch.body += (batch.count++ ? "," : "");
            batch.body += line;
            const nlohmann::json e = nlohmann::json::parse(line);
            const auto id = e.find("id");
            batch.lastId = id != e.end() && id->is_string() ? id->get<std::string>() : "?";
            if (batch.firstId.empty()) batch.firstId = batch.lastId;
        }
        pending.erase(0, from);
    }
    batch.body += "]";
    return batch.next != offset;
}

bool Analytics::Shared::Answered(const Batch& batch, const cloud::HttpResponse& r) {
    if (r.timedOut) {
        // The collector may have taken it: the copy it gets next carries the same ids.
        Problem("analytics: " + collector + ": " + r.error + " for a batch of " +
                std::to_string(batch.count) + " events (ids " + batch.firstId + " to " +
                batch.lastId + "); sending it again later");
        failing = true;
        return false;
    }
    if (!r.ok()) {
        // Said once per outage; the sender keeps trying with a growing pause.
        if (!failing) Problem("analytics: " + collector + ": " + r.error + "; retrying");
        failing = true;
        return false;
    }
    if (failing) Problem("analytics: " + collector + " reached again");
    failing = false;
    return true;
}

void Analytics::Shared::SaveOffset(uint64_t offset) {
    std::string why;
    if (!savefolder::Replace(dir, kSent, std::to_string(offset), &why))
        Problem("analytics: " + why + "; delivered events may be sent again after a restart");
}

}  // namespace sc
