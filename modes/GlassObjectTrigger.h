#pragma once
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

namespace sc {

// A breakable object: the car's touch swaps the intact model for loose pieces blown apart, pays
// the object's reward if it has one, and hides the pieces 2 s later. It reacts once until its
// mission puts it back together.
class GlassObjectTrigger : public Component {
  public:
    static constexpr double kPiecesSeconds = 2.0;

    Ref<GameObject> glassModel;
    Ref<GameObject> destructibleParent;
    Ref<AudioSource> particleSound;
    Ref<Collider> _collider;
    std::vector<Ref<GameObject>> scatterParts;
    float explosionForce = 10.0f;
    float explosionRadius = 5.0f;

    void OnTriggerEnter(Collider& other) override;
    void DisbaleDestructibles();

    SC_REFLECT(GlassObjectTrigger) {
        t.SC_FIELD(glassModel)
            .SC_FIELD(destructibleParent)
            .SC_FIELD(particleSound)
            .SC_FIELD(_collider)
            .SC_FIELD(scatterParts)
            .SC_FIELD(explosionForce)
            .SC_FIELD(explosionRadius)
            .SC_OP(DisbaleDestructibles);
    }
};

}  // namespace sc
