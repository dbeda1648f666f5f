#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// First scene of the build: sets the frame-rate target and moves straight on to the splash.
class SplashScene : public Component {
  public:
    std::string SceneName;
    void Start() override;
    SC_REFLECT(SplashScene) { t.SC_FIELD(SceneName); }
};

// Marks its object to survive every later scene load.
class DontDestroy : public Component {
  public:
    void Start() override;
    SC_REFLECT(DontDestroy) {}
};

}  // namespace sc
