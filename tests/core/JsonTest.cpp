// Reading the game's JSON files: nesting past the limit is a parse error, not a stack overflow in
// the copies and messages that follow.
#include <gtest/gtest.h>

#include "platform/core/Json.h"

namespace sc {
namespace {

std::string Nested(int depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(ParseJson, RefusesNestingPastTheLimitAtTheByteThatPassesIt) {
    EXPECT_EQ(ParseJson(Nested(kMaxJsonDepth, "1")).dump().size(), 2u * kMaxJsonDepth + 1);
    // Brackets inside strings, escaped quotes included, are text.
    EXPECT_NO_THROW(ParseJson(Nested(kMaxJsonDepth, R"("[[{\"[[")")));

    const std::string deep = R"({"a": )" + Nested(200000) + "}";
    try {
        ParseJson(deep);
        ADD_FAILURE() << "parsed";
    } catch (const nlohmann::json::parse_error& e) {
        EXPECT_EQ(e.byte, 6u + kMaxJsonDepth);  // the '[' one past the limit, counted from 1
        EXPECT_NE(std::string(e.what()).find("nested deeper than 512 levels"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace sc
