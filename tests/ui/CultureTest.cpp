/*
 * Checks how whole numbers are grouped for a locale and how the locale is picked from the
 * environment. Both the chosen locale and the environment variables are shared by the whole
 * process, so the tests have to put them back when they are done.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/device/Culture.h"

namespace sc {
namespace {

class CultureTest : public ::testing::Test {
  protected:
    // Runs after a failed test too, so no later test inherits the locale set here.
    ~CultureTest() override { Culture::SetLocale(""); }
};

TEST_F(CultureTest, GroupsThousandsByLocale) {
    struct Case {
        const char* locale;
        int64_t value;
        const char* shown;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"en_US", 100, "100"},
             {"en_US", 999, "999"},
             {"en_US", 1000, "1,000"},
             {"en_US", 12345, "12,345"},
             {"en_US", 1234567, "1,234,567"},
             {"en_US", -30, "-30"},
             {"en_US", -1234, "-1,234"},
             {"en_US", 0, "0"},
             {"de_DE", 12345, "12.345"},
             {"de_DE", 1234567, "1.234.567"},
             {"de_DE.UTF-8", 1000, "1.000"},
             // Four digits are grouped even where the locale's own format would not group them.
             {"es_ES", 1234, "1.234"},
             {"en_US", 2147483647, "2,147,483,647"},
         }) {
        Culture::SetLocale(c.locale);
        EXPECT_EQ(Culture::FormatN0(c.value), c.shown) << c.locale << " " << c.value;
    }
}

TEST_F(CultureTest, EnvironmentNamesAreNormalisedAndCFallsBackToEnglish) {
    // Sets all three variables at once, so nothing from the machine or the previous call leaks
    // into a result. A null pointer removes the variable, which is a different case from setting
    // it to an empty text.
    auto with = [](const char* all, const char* numeric, const char* lang) {
        auto set = [](const char* var, const char* v) {
            v ? ::setenv(var, v, 1) : ::unsetenv(var);
        };
        set("LC_ALL", all);
        set("LC_NUMERIC", numeric);
        set("LANG", lang);
        return Culture::LocaleFromEnvironment();
    };
    std::string saved[3];
    const char* vars[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    bool had[3];
    // The values are copied because later setenv calls may invalidate getenv's pointers. The flag
    // tells a variable that was unset from one that was empty.
    for (int i = 0; i < 3; ++i)
        if ((had[i] = std::getenv(vars[i]) != nullptr)) saved[i] = std::getenv(vars[i]);

    // LC_ALL wins over the other two, and both the encoding and the @ part are cut off.
    EXPECT_EQ(with("de_DE.UTF-8@euro", "fr_FR", "en_GB"), "de_DE");
    // An empty LC_ALL counts as not set, so LC_NUMERIC is next in line.
    EXPECT_EQ(with("", "fr_FR.UTF-8", "en_GB"), "fr_FR");
    EXPECT_EQ(with(nullptr, nullptr, "de_AT.UTF-8"), "de_AT");
    EXPECT_EQ(with(nullptr, nullptr, "C.UTF-8"), "en_US");
    EXPECT_EQ(with("POSIX", nullptr, nullptr), "en_US");
    EXPECT_EQ(with(nullptr, nullptr, nullptr), "en_US");

    // With no override the formatter follows the environment.
    with(nullptr, "de_DE.UTF-8", nullptr);
    Culture::SetLocale("");
    EXPECT_EQ(Culture::LocaleName(), "de_DE");
    EXPECT_EQ(Culture::FormatN0(12345), "12.345");

    // The checks above do not stop the test when they fail, so this restore is reached even then.
    for (int i = 0; i < 3; ++i)
        had[i] ? ::setenv(vars[i], saved[i].c_str(), 1) : ::unsetenv(vars[i]);
}

}  // namespace
}  // namespace sc
