/*
 * Drives the rating popup through the ads front end, the way the game opens it, and checks where
 * each choice of stars leads. A high rating goes to a store page and a low one to a feedback mail;
 * the simulated device records the opened links instead of following them. Sending writes a
 * completion mark to the store that keeps the popup from showing again, while closing writes
 * nothing, so tests that send repeatedly must erase the mark.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "services/AdsManager.h"
#include "services/RatingManager.h"
#include "tests/app/TestGame.h"
#include "tests/services/AdsTestScene.h"

namespace sc {
namespace {

// Starts with a comma because it is appended to the object list of the ads scene.
const char* kPopup = R"(,
  {"name": "Rating", "components": [{"type": "RatingManager", "fields": {
    "googleBundleID": "com.example.stunt", "iOSAppID": "123456", "emailID": "help@example.com",
    "rateUsCanvas": "Popup", "sendBtn": "Popup/Send", "sendBtnText": "Popup/Send/Label",
    "filledStars": ["Popup/S0", "Popup/S1", "Popup/S2", "Popup/S3", "Popup/S4"]}}]},
  {"name": "Popup", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "S0"}, {"name": "S1"}, {"name": "S2"}, {"name": "S3"}, {"name": "S4"},
    {"name": "Send", "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})";

class RatingTest : public ::testing::Test {
  protected:
    RatingTest() {
        test::WriteAdsSettings(game.engine(), test::kQuickAds);
        // The scene text must contain the adLoadingBG key, since the popup reference is inserted
        // just before it. If the key were absent, find would return npos and replace would throw
        // std::out_of_range.
        std::string scene = test::AdsScene(false, "", kPopup);
        // The hook's reference to the popup.
        scene.replace(scene.find("\"adLoadingBG\""), 0, "\"_ratingManager\": \"Rating\", ");
        game.WriteScene("A", scene);
        game.Load("A");
    }
    RatingManager& rating() { return *game.engine().Find("Rating")->GetComponent<RatingManager>(); }
    std::string stars() {
        std::string s;
        for (auto& star : rating().filledStars) s += star->activeSelf() ? '*' : '.';
        return s;
    }
    bool popup() { return game.engine().Find("Popup")->activeSelf(); }
    std::string label() {
        return game.engine().Find("Popup/Send/Label")->GetComponent<Text>()->text;
    }
    test::TestGame game;
};

TEST_F(RatingTest, StarsChooseBetweenTheStoreAndFeedback) {
    EXPECT_FALSE(popup());
    AdsManager::instance->ShowRatingScreen();
    ASSERT_TRUE(popup());
    // Sending is not offered until a star has been chosen.
    EXPECT_FALSE(rating().sendBtn->activeSelf());
    struct Case {
        int index;
        const char* stars;
        bool store;
        const char* label;
    };
    // Indexes count from 0, so 3 means four stars, the lowest rating that leads to the store. The
    // order goes up and down to show that a lower choice puts stars out again, and 9 shows that an
    // index past the end lights all five.
    for (Case c :
         {Case{2, "***..", false, "SEND YOUR FEEDBACK!"}, Case{3, "****.", true, "RATE US ;)"},
          Case{4, "*****", true, "RATE US ;)"}, Case{1, "**...", false, "SEND YOUR FEEDBACK!"},
          Case{9, "*****", true, "RATE US ;)"}}) {
        rating().ClickStar(c.index);
        EXPECT_EQ(stars(), c.stars) << c.index;
        EXPECT_EQ(rating().openStore, c.store) << c.index;
        EXPECT_EQ(label(), c.label) << c.index;
        EXPECT_TRUE(rating().sendBtn->activeSelf());
    }
}

TEST_F(RatingTest, FeedbackOpensAnEscapedMailLinkAndIsNeverOfferedAgain) {
    AdsManager::instance->ShowRatingScreen();
    rating().ClickStar(1);
    rating().SendButton();
    ASSERT_EQ(game.device().OpenedUrls().size(), 1u);
    const std::string& url = game.device().OpenedUrls()[0];
    // rfind with position 0 tests for a prefix. The @ of the address must arrive as %40, and the
    // link ends with an empty body for the player to fill in.
    EXPECT_EQ(url.rfind("mailto:help%40example.com?subject=", 0), 0u) << url;
    EXPECT_EQ(url.substr(url.size() - 6), "&body=") << url;
    EXPECT_FALSE(popup());
    EXPECT_EQ(game.store().ReadInt("RatingCompleted"), 1);
    AdsManager::instance->ShowRatingScreen();
    EXPECT_FALSE(popup());
}

TEST_F(RatingTest, ClosingRecordsNothingSoThePopupComesBack) {
    AdsManager::instance->ShowRatingScreen();
    rating().ClickStar(4);
    rating().CloseRatePopup();
    EXPECT_FALSE(game.store().Contains("RatingCompleted"));
    AdsManager::instance->ShowRatingScreen();
    EXPECT_TRUE(popup());
    EXPECT_EQ(stars(), ".....");  // reset on every showing
}

TEST_F(RatingTest, TheStorePageDependsOnThePlatform) {
    struct Case {
        int code;
        const char* url;  // empty: nothing opened
    };
    for (Case c :
         {Case{0, ""}, Case{11, "https://play.google.com/store/apps/details?id=com.example.stunt"},
          Case{8, "https://apps.apple.com/app/id123456"}}) {
        // Each pass sends and so sets the mark, which would keep the popup closed in the next one.
        // The list of opened links keeps growing, so the count is compared with the one taken
        // before the pass.
        game.store().Erase("RatingCompleted");
        game.device().platformCode = c.code;
        size_t before = game.device().OpenedUrls().size();
        AdsManager::instance->ShowRatingScreen();
        rating().ClickStar(4);
        rating().SendButton();
        if (*c.url) {
            ASSERT_EQ(game.device().OpenedUrls().size(), before + 1) << c.code;
            EXPECT_EQ(game.device().OpenedUrls().back(), c.url);
        } else {
            EXPECT_EQ(game.device().OpenedUrls().size(), before);
            EXPECT_TRUE(Log::Contains("verify the app identifiers"));
        }
        // The mark is set even for code 0, where no page was opened.
        EXPECT_EQ(game.store().ReadInt("RatingCompleted"), 1) << c.code;
    }
}

TEST(RatingEscape, EscapesAsTheMailLinkNeeds) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Escapes use lower case hex and work on bytes: é is two bytes in UTF-8 and becomes %c3%a9. A
    // space turns into %20, a plus sign is escaped too, and parentheses pass through unchanged.
    for (Case c : {Case{"", ""}, Case{"a b&c", "a%20b%26c"}, Case{"x+y", "x%2by"},
                   Case{"me@host.org", "me%40host.org"},
                   Case{"Stunt City (Acme) ", "Stunt%20City%20(Acme)%20"}, Case{"é\n", "%c3%a9%0a"},
                   Case{"a/b?c=d#e", "a%2fb%3fc%3dd%23e"}})
        EXPECT_EQ(RatingManager::MyEscapeURL(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace sc
