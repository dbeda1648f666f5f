#pragma once
#include <coroutine>
#include <memory>

namespace sc {

class Component;

// What a routine waits for between two of its steps.
struct Wait {
    enum class Kind { None, NextFrame, GameSeconds, RealSeconds };
    Kind kind = Kind::None;
    double seconds = 0;
};

// A timed routine: a C++20 coroutine owned by a component. It runs until its first wait when
// started, then the runtime resumes it on the frame its wait is over. It ends with its object.
class Routine {
  public:
    struct promise_type {
        Wait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle handle() const { return h_; }
    bool done() const { return !h_ || h_.done(); }

  private:
    Handle h_{};
};

namespace detail {
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds : detail::WaitAwaiter {
    explicit WaitForSeconds(double s) : WaitAwaiter{{Wait::Kind::GameSeconds, s}} {}
};
struct WaitForSecondsRealtime : detail::WaitAwaiter {
    explicit WaitForSecondsRealtime(double s) : WaitAwaiter{{Wait::Kind::RealSeconds, s}} {}
};
struct NextFrame : detail::WaitAwaiter {
    NextFrame() : WaitAwaiter{{Wait::Kind::NextFrame, 0}} {}
};

// A started routine as the runtime schedules it. Stopping keeps the coroutine where it waits, so
// starting it again continues from there at once.
struct RoutineState {
    Routine routine;
    Component* owner = nullptr;
    bool running = false;
    Wait::Kind waitKind = Wait::Kind::None;
    double resumeAt = 0;      // game or real seconds, by waitKind
    int64_t resumeFrame = 0;  // for NextFrame
    bool Finished() const { return routine.done(); }
};
using RoutineHandle = std::shared_ptr<RoutineState>;

}  // namespace sc
