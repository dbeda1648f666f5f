#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Opens and closes the shop panel, with the click sound of the audio source beside it.
class Shopping : public Component {
  public:
    static inline Ref<Shopping> instance;
    Ref<GameObject> Shop;

    void Start() override;
    void ShowShop();
    void HideShop();
    void PlayButtonClick();

    SC_REFLECT(Shopping) {
        t.SC_FIELD(Shop).SC_OP(ShowShop).SC_OP(HideShop).SC_OP(PlayButtonClick);
    }
};

}  // namespace sc
