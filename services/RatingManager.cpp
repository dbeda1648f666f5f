/*
 * Runs the star rating popup: ClickStar records the choice, and SendButton opens either a store
 * page or a feedback mail. `openStore` carries the decision between the two. The send button stays
 * hidden until a star is clicked, so a choice exists before it can be used.
 */
#include "services/RatingManager.h"

#include <cstdio>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"

namespace sc {

namespace {
constexpr const char* kAndroidStorePage = "https://play.google.com/store/apps/details?id=";
constexpr const char* kIosStorePage = "https://apps.apple.com/app/id";
}  // namespace

void RatingManager::Start() {
    InitializePopup();
    if (rateUsCanvas) rateUsCanvas->SetActive(false);
}

void RatingManager::ShowRatePopup() {
    // Clears the stars left from an earlier showing.
    InitializePopup();
    if (rateUsCanvas) rateUsCanvas->SetActive(true);
}

void RatingManager::CloseRatePopup() {
    if (rateUsCanvas) rateUsCanvas->SetActive(false);
}

void RatingManager::InitializePopup() {
    if (sendBtn) sendBtn->SetActive(false);
    for (auto& star : filledStars)
        if (star) star->SetActive(false);
}

// `index` counts from 0: 2 fills three stars. All are emptied first, so a lower choice after a
// higher one shows correctly.
void RatingManager::ClickStar(int index) {
    for (auto& star : filledStars)
        if (star) star->SetActive(false);
    // A binding passing more stars than there are fills what there is.
    for (int i = 0; i <= index && i < static_cast<int>(filledStars.size()); ++i)
        if (filledStars[i]) filledStars[i]->SetActive(true);
    if (sendBtn) sendBtn->SetActive(true);
    // With `minStarsToSend` 4, index 3 opens the store and index 2 the mail.
    openStore = index >= minStarsToSend - 1;
    if (sendBtnText) sendBtnText->text = openStore ? "RATE US ;)" : "SEND YOUR FEEDBACK!";
}

void RatingManager::SendButton() {
    Device* device = engine().device();
    if (openStore) {
        // No device counts as code 0, which only logs an error.
        int code = device ? device->PlatformCode() : 0;
        if (code == 0)
            Log::Error(kNoStorePage);
        else if (device && code == 11)
            device->OpenURL(kAndroidStorePage + MyEscapeURL(googleBundleID));
        else if (device)
            device->OpenURL(kIosStorePage + MyEscapeURL(iOSAppID));
    } else {
        subject = Device::ProductName() + " (" + Device::CompanyName() + ") ";
        body.clear();
        // Each part is escaped on its own, so the ? and & that separate them stay literal.
        emailURL = "mailto:" + MyEscapeURL(emailID) + "?subject=" + MyEscapeURL(subject) +
                   "&body=" + MyEscapeURL(body);
        if (device) device->OpenURL(emailURL);
    }
    if (rateUsCanvas) rateUsCanvas->SetActive(false);
    // Both branches end here, and AdsManager stops offering the popup. CloseRatePopup doesn't
    // write this, so a player who only closes it can be asked again.
    if (SaveStore* store = engine().store()) store->WriteInt(keys::RatingCompleted, 1);
}

// Percent-encodes byte by byte: "a b&c" becomes "a%20b%26c". A % is escaped too, so text must not
// be passed through twice.
std::string RatingManager::MyEscapeURL(const std::string& url) {
    constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    std::string out;
    // Unsigned, because a negative char would be sign-extended and print as more than two hex
    // digits.
    for (unsigned char c : url) {
        if (c == ' ') {
            out += "%20";
        } else if (c < 0x20 || c > 0x7e || kReserved.find(static_cast<char>(c)) != kReserved.npos) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace sc
