#pragma once
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// One mode entry of the menu: shows the mode locked or open from a stored flag, decided once when
// the menu starts, and on choosing either launches the mode or shows the mode-locked panel.
class CheckModeUnlocked : public Component {
  public:
    std::string UnlockedKey;
    std::string ModeKey;
    bool isUnlockedByDefault = false;
    Sprite Locked;
    Sprite Unlocked;
    Ref<GameObject> Selected;
    Ref<GameObject> LockedIcon;
    Ref<Image> image;
    Ref<AudioSource> _aSource;
    AudioClip LockedClip;
    AudioClip UnlockedClip;
    Ref<GameObject> ModesContainer;
    Ref<GameObject> ModesLockedContainer;
    Ref<GameObject> LoadingText;
    std::string ToUnlockInfo;
    Ref<Text> ToUnlockText;
    bool isLocked = false;

    void Start() override;
    void SelectMode(std::string sceneName);

    SC_REFLECT(CheckModeUnlocked) {
        t.SC_FIELD(UnlockedKey)
            .SC_FIELD(ModeKey)
            .SC_FIELD(isUnlockedByDefault)
            .SC_FIELD(Locked)
            .SC_FIELD(Unlocked)
            .SC_FIELD(Selected)
            .SC_FIELD(LockedIcon)
            .SC_FIELD(image)
            .SC_FIELD(_aSource)
            .SC_FIELD(LockedClip)
            .SC_FIELD(UnlockedClip)
            .SC_FIELD(ModesContainer)
            .SC_FIELD(ModesLockedContainer)
            .SC_FIELD(LoadingText)
            .SC_FIELD(ToUnlockInfo)
            .SC_FIELD(ToUnlockText)
            .SC_FIELD(isLocked)
            .SC_OP(SelectMode);
    }

  private:
    void ShowUnlocked();
    void Play(const AudioClip& clip);
};

}  // namespace sc
