#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// A row of dots on the loading panel, growing one every half second and starting over.
class DotsCounter : public Component {
  public:
    std::vector<Ref<GameObject>> Dots;

    void Start() override;
    Routine Count();

    SC_REFLECT(DotsCounter) { t.SC_FIELD(Dots); }

  private:
    void HideAll();
};

}  // namespace sc
