#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// The speed-camera result panel: each opening starts with the icon up and the animated flash
// hidden, whatever the last sequence left.
class SpeedCamAnim : public Component {
  public:
    Ref<GameObject> icon;
    Ref<GameObject> anim;

    void OnEnable() override;

    SC_REFLECT(SpeedCamAnim) { t.SC_FIELD(icon).SC_FIELD(anim); }
};

}  // namespace sc
