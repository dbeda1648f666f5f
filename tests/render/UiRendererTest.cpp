/*
 * Checks how a UI triangle list is cut into blended and unblended spans. Each case fills a Quads
 * list and passes it to SplitByOpacity with an area threshold, then the returned spans are written
 * out as a short text and compared with the expected one. The same loop checks that the spans
 * follow each other without gap or overlap up to the last index.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "platform/render/gl/UiRenderer.h"

namespace sc::render::gl {
namespace {

// Quads of plain colour as ImGui lays them out: four corners, two triangles.
struct Quads {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    // A lastCorner of 0 means the fourth corner takes the same colour as the others. Only the
    // second triangle (0, 2, 3) uses that corner, so the first one keeps its plain colour.
    void Add(float x, float y, float size, ImU32 colour, ImU32 lastCorner = 0) {
        // Taken before the corners are pushed, so a second quad starts at 4 and gets the indices
        // 4, 5, 6, 4, 6, 7.
        const auto base = static_cast<ImDrawIdx>(vertices.size());
        const float corners[4][2] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
        for (int i = 0; i < 4; ++i)
            vertices.push_back({{corners[i][0], corners[i][1]},
                                {0, 0},
                                i == 3 && lastCorner ? lastCorner : colour});
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<ImDrawIdx>(base + i));
    }
};

// Opaque stretches worth a draw of their own come out unblended, everything else blended, in the
// order drawn and with every triangle in exactly one stretch.
TEST(UiRenderer, SplitByOpacityDrawsOnlyBigOpaqueStretchesUnblended) {
    const ImU32 opaque = IM_COL32(10, 20, 30, 255), shade = IM_COL32(0, 0, 0, 200);
    // 4096 square pixels: a 100 quad (10000) passes, a 10 quad (100) does not, and a 50 quad
    // (2500) only passes together with its neighbour (5000).
    const float minArea = 64 * 64;
    struct Case {
        const char* name;
        void (*fill)(Quads&, ImU32 opaque, ImU32 shade);
        std::string expected;  // per stretch: o (unblended) or b, and its triangles
    } cases[] = {
        {"one big panel", [](Quads& q, ImU32 o, ImU32) { q.Add(0, 0, 100, o); }, "o2"},
        {"a panel, then its translucent fringe",
         [](Quads& q, ImU32 o, ImU32 s) {
             q.Add(0, 0, 100, o);
             q.Add(100, 0, 10, s);
         },
         "o2 b2"},
        {"a small opaque piece joins the blended ones round it",
         [](Quads& q, ImU32 o, ImU32 s) {
             q.Add(0, 0, 100, s);
             q.Add(0, 0, 10, o);
             q.Add(0, 0, 100, s);
         },
         "b6"},
        {"small opaque pieces first, then a big one after a blended one",
         [](Quads& q, ImU32 o, ImU32 s) {
             q.Add(0, 0, 10, o);
             q.Add(0, 0, 10, s);
             q.Add(0, 0, 50, o);
             q.Add(50, 0, 50, o);  // together past the threshold
             q.Add(0, 0, 10, s);
         },
         "b4 o4 b2"},
        {"one corner short of opaque blends that triangle",
         [](Quads& q, ImU32 o, ImU32) { q.Add(0, 0, 100, o, IM_COL32(10, 20, 30, 254)); }, "o1 b1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quads q;
        c.fill(q, opaque, shade);
        std::vector<UiSpan> spans;
        SplitByOpacity(q.vertices.data(), q.indices.data(), static_cast<unsigned>(q.indices.size()),
                       minArea, spans);
        std::string got;
        unsigned next = 0;
        for (const UiSpan& s : spans) {
            EXPECT_EQ(s.first, next);
            next = s.first + s.count;
            got += (got.empty() ? "" : " ") + std::string(s.blend ? "b" : "o") +
                   std::to_string(s.count / 3);
        }
        // Also fails when no span comes back, as next is then still 0.
        EXPECT_EQ(next, q.indices.size());
        EXPECT_EQ(got, c.expected);
    }
}

}  // namespace
}  // namespace sc::render::gl
