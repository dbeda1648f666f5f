#pragma once
#include <memory>

namespace sc {

// Base of everything a reference may point at: objects and components carry a token whose death
// makes every Ref to them read as absent, so a pointer into a scene that has gone is never
// followed.
class Tracked {
  public:
    Tracked() : token_(std::make_shared<char>(0)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;
    std::weak_ptr<void> Token() const { return token_; }

  private:
    std::shared_ptr<void> token_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    void Reset(T* p = nullptr) {
        ptr_ = p;
        token_ = p ? static_cast<const Tracked*>(p)->Token() : std::weak_ptr<void>{};
    }
    T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace sc
