#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// The five-star rating popup: a high rating leads to the store page, a low one to a feedback
// e-mail; either way it is never offered again.
class RatingManager : public Component {
  public:
    // Logged when a high rating meets a desktop run, where there is no store page to open.
    static constexpr const char* kNoStorePage =
        "Rating: no store page on a desktop run; verify the app identifiers";

    std::string googleBundleID;
    std::string iOSAppID;
    std::string emailID;
    int minStarsToSend = 4;
    Ref<GameObject> rateUsCanvas;
    Ref<GameObject> sendBtn;
    Ref<Text> sendBtnText;
    std::vector<Ref<GameObject>> filledStars;
    bool openStore = false;
    std::string subject;
    std::string body;
    std::string emailURL;

    void Start() override;
    void ShowRatePopup();
    void CloseRatePopup();
    void InitializePopup();
    void ClickStar(int index);
    void SendButton();
    static std::string MyEscapeURL(const std::string& url);

    SC_REFLECT(RatingManager) {
        t.SC_FIELD(googleBundleID)
            .SC_FIELD(iOSAppID)
            .SC_FIELD(emailID)
            .SC_FIELD(minStarsToSend)
            .SC_FIELD(rateUsCanvas)
            .SC_FIELD(sendBtn)
            .SC_FIELD(sendBtnText)
            .SC_FIELD(filledStars)
            .SC_FIELD(openStore)
            .SC_FIELD(subject)
            .SC_FIELD(body)
            .SC_FIELD(emailURL)
            .SC_OP(ShowRatePopup)
            .SC_OP(CloseRatePopup)
            .SC_OP(InitializePopup)
            .SC_OP(ClickStar)
            .SC_OP(SendButton);
    }
};

}  // namespace sc
