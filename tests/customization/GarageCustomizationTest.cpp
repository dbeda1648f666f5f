// The customization panels of the real garage scene, pressed as a player presses them.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "customization/Customization.h"
#include "garage/UltimateGarageCam.h"
#include "garage/VehicleSelection.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"
#include "tests/app/RealGame.h"

namespace sc {
namespace {

struct Panel {
    const char* button;  // under Canvas/CustomizationScreen
    const char* screen;  // under Canvas
    ItemCategory category;
};
const Panel kPanels[] = {{"PaintBtn", "PaintScreen", ItemCategory::BodyPaint},
                         {"TyreBtn", "TyreScreen", ItemCategory::Wheel},
                         {"RimBtn", "RimScreen", ItemCategory::Rim},
                         {"SkinBtn", "SkinScreen", ItemCategory::Vinyl},
                         {"SpoilerBtn", "SpoilerScreen", ItemCategory::Spoiler},
                         {"SkooperBtn", "SkooperScreen", ItemCategory::Skooper},
                         {"LiscenceBtn", "LiscenceScreen", ItemCategory::Liscence}};

class GarageCustomizationTest : public ::testing::Test, protected test::RealGame {
  protected:
    GarageCustomizationTest() {
        for (int car = 1; car < 6; ++car) store->WriteInt("Car" + std::to_string(car), 1);
        engine.LoadScene("Garage");
        engine.Tick(0);
        Run(0.1);
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Tick(1.0 / 60);
    }
    GameObject& At(const std::string& path) {
        GameObject* o = engine.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    void Press(const std::string& path) {
        ASSERT_TRUE(At(path).GetComponent<Button>()->Press()) << path;
        Run(0.05);
    }
    // Shows car `index` and opens the category menu on it.
    void Customize(int index) {
        while (VehicleSelection::instance->carindex < index) Press("Canvas/CarSelection/RightBtn");
        while (VehicleSelection::instance->carindex > index) Press("Canvas/CarSelection/LeftBtn");
        Press("Canvas/CarSelection/CustomizeBtn");
    }
    int Cash() { return store->ReadInt("CashValue"); }

    Physics physics{engine};
};

// Every item of every panel shows its price in plain digits and is bought with exactly that much
// cash, whatever the diamonds; they are never spent.
TEST_F(GarageCustomizationTest, EveryItemIsPricedAndPaidInCash) {
    Customize(2);  // the coupe takes every category
    for (const Panel& p : kPanels) {
        SCOPED_TRACE(p.screen);
        Press(std::string("Canvas/CustomizationScreen/") + p.button);
        const std::string screen = std::string("Canvas/") + p.screen;
        const auto& prices = Customization::Manager(p.category)->price;
        for (size_t i = 0; i < prices.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string item = screen + "/Items/Item" + std::to_string(i);
            const std::string price = std::to_string(prices[i]);
            const bool owned = Customization::Manager(p.category)->Owned(static_cast<int>(i));
            if (!owned) {
                EXPECT_EQ(At(item + "/Price").GetComponent<Text>()->text, price);
            }
            Press(item);
            EXPECT_EQ(At(screen + "/PriceText").GetComponent<Text>()->text, "Price: " + price);
            if (owned) continue;  // the free item of paint, tyres and rims
            store->WriteInt("CashValue", prices[i]);
            store->WriteInt("DiamondValue", 77);
            Press(screen + "/BuyBtn");
            EXPECT_EQ(Cash(), 0);
            EXPECT_EQ(store->ReadInt("DiamondValue"), 77);
            EXPECT_TRUE(Customization::Manager(p.category)->Owned(static_cast<int>(i)));
        }
        Press(screen + "/BackBtn");
    }
}

// Every item tile but the paint swatches carries a picture of its item, the spoilers and scoops
// drawn from their part models like the rims; every tile's price sits wholly below its picture,
// in a small window and a large one.
TEST_F(GarageCustomizationTest, EveryItemTileShowsAPictureOfItsItemAndItsPriceBelowIt) {
    for (const Panel& p : kPanels) {
        SCOPED_TRACE(p.screen);
        GameObject& items = At(std::string("Canvas/") + p.screen + "/Items");
        ASSERT_FALSE(items.children().empty());
        for (auto& tile : items.children()) {
            GameObject& thumb = *tile->children()[0];
            if (p.category != ItemCategory::BodyPaint) {
                auto* picture = thumb.GetComponent<RawImage>();
                ASSERT_NE(picture, nullptr) << tile->name;
                EXPECT_TRUE(std::filesystem::exists(engine.assets() / picture->texture.path))
                    << tile->name << ": " << picture->texture.path;
            }
            GameObject& price =
                At(std::string("Canvas/") + p.screen + "/Items/" + tile->name + "/Price");
            for (glm::vec2 window :
                 {glm::vec2(800, 600), glm::vec2(1280, 720), glm::vec2(2560, 1440)}) {
                const render::Rect picture = layout::ScreenRect(thumb, window);
                const render::Rect label = layout::ScreenRect(price, window);
                const float glyphs =
                    price.GetComponent<Text>()->fontSize * layout::ScaleOf(price, window);
                // The label's glyphs are centred in its rectangle.
                EXPECT_GE(label.y + (label.h - glyphs) / 2, picture.y + picture.h)
                    << tile->name << " at " << window.x << "x" << window.y;
            }
        }
    }
}

// The spoiler and scoop category buttons are pictures (the car decides which); they wear the same
// look as the five drawn ones: the menu's blue pill with round ends, a grey one when the car cannot
// take the part.
TEST_F(GarageCustomizationTest, TheSpoilerAndScoopButtonPicturesMatchTheOtherCategoryButtons) {
    const Customization& screen = *Customization::instance;
    const glm::vec4 blue =
        At("Canvas/CustomizationScreen/PaintBtn").GetComponent<Image>()->color.vec();
    struct Case {
        const Sprite& picture;
        bool enabled;
    } cases[] = {{screen.spoilerEnabled, true},
                 {screen.spoilerDisbaled, false},
                 {screen.skooperEnabled, true},
                 {screen.skooperDisbaled, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.path);
        int w = 0, h = 0, n = 0;
        std::unique_ptr<stbi_uc, void (*)(void*)> px(
            stbi_load((engine.assets() / c.picture.path).string().c_str(), &w, &h, &n, 4),
            stbi_image_free);
        ASSERT_TRUE(px);
        // The button's own proportions, so the picture is not stretched.
        EXPECT_NEAR(static_cast<float>(w) / static_cast<float>(h), 150.0f / 64.0f, 0.02f);
        auto at = [&](int x, int y) {
            const stbi_uc* p = px.get() + (y * w + x) * 4;
            return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
        };
        EXPECT_EQ(at(0, 0).a, 0.0f);  // round ends
        EXPECT_EQ(at(w - 1, h - 1).a, 0.0f);
        const glm::vec4 fill = at(w / 16, h / 2);  // left of the label
        EXPECT_EQ(fill.a, 1.0f);
        if (c.enabled) {
            EXPECT_LT(glm::distance(glm::vec3(fill), glm::vec3(blue)), 0.02f);
        } else {
            EXPECT_LT(std::fabs(fill.r - fill.g) + std::fabs(fill.g - fill.b), 0.1f);  // grey
            EXPECT_LT(fill.r, blue.r + 0.15f);
        }
    }
}

// Where `world` shows on the screen, as the main camera sees it (y down, in window pixels).
glm::vec2 OnScreen(Engine& e, glm::vec3 world) {
    Camera* cam = Camera::main(e);
    const glm::vec3 local = cam->transform().InverseTransformPoint(world);
    const float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const glm::vec2 window = e.screenSize;
    const glm::vec2 ndc{local.x / (local.z * tanHalf * window.x / window.y),
                        local.y / (local.z * tanHalf)};
    return {(ndc.x + 1) * 0.5f * window.x, (1 - ndc.y) * 0.5f * window.y};
}

// The panel's title sits clear of the plate the panel's view looks at, on every car that takes
// the panel's parts.
TEST_F(GarageCustomizationTest, ThePanelTitlesLeaveTheCarsPlatesInView) {
    struct Case {
        const char* button;
        const char* caption;
        const char* plate;  // the model's node
    } cases[] = {{"SpoilerBtn", "Canvas/SpoilerScreen/Caption", "PlateRear"},
                 {"SkooperBtn", "Canvas/SkooperScreen/Caption", "PlateFront"},
                 {"LiscenceBtn", "Canvas/LiscenceScreen/Caption", "PlateRear"}};
    const char* cars[] = {"Hatchback", "Saloon", "Coupe", "Pickup", "Muscle", "Van"};
    for (const Case& c : cases)
        for (int car = 0; car < 6; ++car) {
            SCOPED_TRACE(std::string(c.button) + " on the " + cars[car]);
            Customize(car);
            auto& category =
                *At(std::string("Canvas/CustomizationScreen/") + c.button).GetComponent<Button>();
            if (!category.interactable) {  // a car that cannot take the part
                Press("Canvas/CustomizationScreen/BackBtn");
                continue;
            }
            Press(std::string("Canvas/CustomizationScreen/") + c.button);
            Run(4);  // the camera's flight to the panel's view
            const render::Rect title = layout::ScreenRect(At(c.caption), engine.screenSize);
            GameObject& plate =
                At(std::string("Garage/Cars/") + cars[car] + "/Model/" + cars[car] + "/" + c.plate);
            // The plate's upper edge, 6 cm over its centre.
            const glm::vec2 top =
                OnScreen(engine, plate.transform().position() + glm::vec3(0, 0.06f, 0));
            EXPECT_LT(top.y, title.y) << "plate's top at " << top.y << ", title from " << title.y;
            const std::string screen =
                std::string(c.caption).substr(0, std::string(c.caption).rfind('/'));
            Press(screen + "/BackBtn");
            Press("Canvas/CustomizationScreen/BackBtn");
            Run(4);
        }
}

}  // namespace
}  // namespace sc
