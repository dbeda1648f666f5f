/*
 * Records draw calls as a list of ops, then Flush walks that list from last to first, gathering
 * the rectangles that later opaque ops fill, and drops or cuts what lies beneath them. What is
 * left is replayed to `out_` in the recorded order, so blending is unchanged. Each op stores the
 * clip in force when it was recorded, since the backward walk cannot follow the clip stack. Covers
 * are taken small and bounds large, so a doubtful case is drawn rather than lost.
 */
#include "platform/ui/CullingPainter.h"

#include <algorithm>
#include <cmath>

namespace sc {
namespace {

using render::Rect;

constexpr float kOpaque = 0.999f;
// Stands for no clip, so an op can be intersected with its clip without a special case.
const Rect kEverywhere{-1e9f, -1e9f, 2e9f, 2e9f};

// Rectangles that don't meet give a zero size, never a negative one: x spans 0..10 and 20..30 give
// x 20, width 0, which Empty catches.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect Grow(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

bool Inside(const Rect& r, const Rect& in) {
    return r.x >= in.x && r.y >= in.y && r.x + r.w <= in.x + in.w && r.y + r.h <= in.y + in.h;
}

bool Empty(const Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

// `piece` less `cover`: up to four strips round the hole. Strips meet on shared edges, which a
// rasteriser fills once, so the pieces draw exactly the pixels the whole would outside the hole.
void Subtract(const Rect& piece, const Rect& cover, std::vector<Rect>& out) {
    Rect hole = Intersect(piece, cover);
    if (Empty(hole)) {
        out.push_back(piece);
        return;
    }
    const float px1 = piece.x + piece.w, py1 = piece.y + piece.h;
    const float hx1 = hole.x + hole.w, hy1 = hole.y + hole.h;
    // Top and bottom strips take the full width, the sides only the hole's height, so none
    // overlap. Piece 0,0,100,100 less cover 20,30,40,50 leaves strips of 3000, 2000, 1000 and
    // 2000: 8000, the whole less the hole's 2000. A piece wholly covered adds nothing.
    if (hole.y > piece.y) out.push_back({piece.x, piece.y, piece.w, hole.y - piece.y});
    if (hy1 < py1) out.push_back({piece.x, hy1, piece.w, py1 - hy1});
    if (hole.x > piece.x) out.push_back({piece.x, hole.y, hole.x - piece.x, hole.h});
    if (hx1 < px1) out.push_back({hx1, hole.y, px1 - hx1, hole.h});
}

}  // namespace

// The reference points into `ops_`, so it holds only until the next op is added.
CullingPainter::Op& CullingPainter::Add(Kind kind, const Rect& r) {
    Op& op = ops_.emplace_back();
    op.kind = kind;
    op.rect = r;
    op.clip = clips_.empty() ? kEverywhere : clips_.back();
    // A clip goes to whole pixels (the scissor), which may leave out an edge the rectangle says it
    // covers: what it hides is taken a pixel in from a clip.
    op.coverClip = clips_.empty() ? kEverywhere : Grow(op.clip, -1);
    // Edges are anti-aliased up to a pixel out.
    op.bounds = Intersect(Grow(r, 1), op.clip);
    return op;
}

void CullingPainter::FillRect(const Rect& r, glm::vec4 color, float rounding) {
    if (color.a <= 0) return;
    Op& op = Add(Kind::Fill, r);
    op.color = color;
    op.a = rounding;
    // A rounded fill stays whole, because each cut piece would be drawn with rounded corners of
    // its own.
    op.cuttable = rounding <= 0;
    if (color.a >= kOpaque) {
        // A rounded one hides the larger of the two bands its corners leave whole.
        float k = std::min(std::max(rounding, 0.0f), std::min(r.w, r.h) * 0.5f);
        // For 100 by 40 with rounding 10, `wide` is 100 by 20 (2000) and `tall` is 80 by 40
        // (3200), so `tall` is the cover.
        Rect wide{r.x, r.y + k, r.w, r.h - 2 * k}, tall{r.x + k, r.y, r.w - 2 * k, r.h};
        op.cover = Intersect(wide.w * wide.h >= tall.w * tall.h ? wide : tall, op.coverClip);
        op.occluder = !Empty(op.cover);
    }
}

void CullingPainter::FrameRect(const Rect& r, glm::vec4 color, float thickness, float rounding) {
    if (color.a <= 0) return;
    Op& op = Add(Kind::Frame, r);
    op.color = color;
    op.a = rounding;
    op.b = thickness;
}

void CullingPainter::Image(const Rect& r, const std::string& texture, glm::vec4 tint, glm::vec2 uv0,
                           glm::vec2 uv1) {
    if (tint.a <= 0) return;
    Op& op = Add(Kind::Image, r);
    op.color = tint;
    op.text = texture;
    op.uv0 = uv0;
    op.uv1 = uv1;
    op.cuttable = true;
    // Opacity is asked of `out_` while recording; a texture it doesn't call opaque can still be
    // hidden or cut, but hides nothing itself.
    if (tint.a >= kOpaque && (texture.empty() || out_.Opaque(texture))) {
        op.cover = Intersect(r, op.coverClip);
        op.occluder = !Empty(op.cover);
    }
}

void CullingPainter::ImageRotated(const Rect& r, const std::string& texture, glm::vec4 tint,
                                  float degrees) {
    if (tint.a <= 0) return;
    Op& op = Add(Kind::Rotated, r);
    op.color = tint;
    op.text = texture;
    op.b = degrees;
    // Turned about its centre, it stays inside the circle through its corners.
    float half = std::sqrt(r.w * r.w + r.h * r.h) * 0.5f;
    Rect round{r.x + r.w * 0.5f - half, r.y + r.h * 0.5f - half, 2 * half, 2 * half};
    // Replaces the bounds Add took from the unturned rectangle. A 30 by 40 image has a diagonal of
    // 50, so its box is 50 by 50 before the one-pixel margin.
    op.bounds = Intersect(Grow(round, 1), op.clip);
}

namespace {
// Strokes and polygons hide nothing and are never cut: they only need their bounds.
Rect BoundsOf(const glm::vec2* points, int count, float pad) {
    glm::vec2 lo = points[0], hi = points[0];
    for (int i = 1; i < count; ++i) {
        lo = glm::min(lo, points[i]);
        hi = glm::max(hi, points[i]);
    }
    return {lo.x - pad, lo.y - pad, hi.x - lo.x + 2 * pad, hi.y - lo.y + 2 * pad};
}
}  // namespace

void CullingPainter::Line(glm::vec2 a, glm::vec2 b, glm::vec4 color, float thickness) {
    // Written as a negation so that a NaN thickness is rejected too.
    if (color.a <= 0 || !(thickness > 0)) return;
    const glm::vec2 ends[2] = {a, b};
    Op& op = Add(Kind::Line, BoundsOf(ends, 2, thickness * 0.5f));
    op.color = color;
    op.uv0 = a;
    op.uv1 = b;
    op.b = thickness;
}

void CullingPainter::FillConvex(const glm::vec2* points, int count, glm::vec4 color) {
    if (color.a <= 0 || count < 3) return;
    Op& op = Add(Kind::Convex, BoundsOf(points, count, 0));
    op.color = color;
    // Copied, because the caller's array may be gone by the time Flush replays it.
    op.points.assign(points, points + count);
}

void CullingPainter::Text(const Rect& r, const std::string& utf8, float size, glm::vec4 color,
                          render::TextAlign align, render::TextVAlign valign) {
    if (color.a <= 0 || utf8.empty()) return;
    Op& op = Add(Kind::Text, r);
    op.color = color;
    op.text = utf8;
    op.b = size;
    op.align = align;
    op.valign = valign;
    // Glyphs may run past the rectangle they are placed in: all of the measured text, a good
    // margin round it.
    glm::vec2 m = out_.MeasureText(utf8, size);
    // These are used as half-sizes, so the box holds the text whichever side it is aligned to. A
    // rectangle 100 wide with text 160 wide at size 20 reaches 180 each way from the centre.
    float w = std::max(r.w, m.x) + size, h = std::max(r.h, m.y) + size;
    float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    Rect box{cx - w, cy - h, 2 * w, 2 * h};
    op.bounds = Intersect(box, op.clip);
}

void CullingPainter::TextBold(const Rect& r, const std::string& utf8, float size, glm::vec4 color,
                              render::TextAlign align, render::TextVAlign valign) {
    Text(r, utf8, size, color, align, valign);
    if (!ops_.empty() && ops_.back().kind == Kind::Text && ops_.back().text == utf8)
        ops_.back().kind = Kind::Bold;
}

void CullingPainter::PushClip(const Rect& r) {
    // Already narrowed by the clips outside it, so the top of `clips_` alone is the full clip for
    // an op.
    Rect clip = Intersect(r, clips_.empty() ? kEverywhere : clips_.back());
    clips_.push_back(clip);
    Op& op = ops_.emplace_back();
    op.kind = Kind::PushClip;
    op.rect = r;
}

void CullingPainter::PopClip() {
    // An unmatched pop is not recorded, so it never reaches `out_`.
    if (clips_.empty()) return;
    clips_.pop_back();
    ops_.emplace_back().kind = Kind::PopClip;
}

void CullingPainter::Replay(const Op& op, const Rect& piece) {
    switch (op.kind) {
        case Kind::Fill:
            out_.FillRect(piece, op.color, op.a);
            break;
        case Kind::Frame:
            out_.FrameRect(piece, op.color, op.b, op.a);
            break;
        case Kind::Image: {
            // The piece's share of the picture: texture coordinates run straight across it.
            auto at = [&](float x, float y) {
                glm::vec2 f{op.rect.w > 0 ? (x - op.rect.x) / op.rect.w : 0,
                            op.rect.h > 0 ? (y - op.rect.y) / op.rect.h : 0};
                return op.uv0 + (op.uv1 - op.uv0) * f;
            };
            // An uncut image passes its own coordinates on exactly, with no rounding from the
            // division. A piece spanning 20..60 of a 100-wide image with u 0..1 gets 0.2..0.6.
            bool whole = piece.x == op.rect.x && piece.y == op.rect.y && piece.w == op.rect.w &&
                         piece.h == op.rect.h;
            out_.Image(piece, op.text, op.color, whole ? op.uv0 : at(piece.x, piece.y),
                       whole ? op.uv1 : at(piece.x + piece.w, piece.y + piece.h));
            break;
        }
        case Kind::Rotated:
            out_.ImageRotated(piece, op.text, op.color, op.b);
            break;
        case Kind::Line:
            out_.Line(op.uv0, op.uv1, op.color, op.b);
            break;
        case Kind::Convex:
            out_.FillConvex(op.points.data(), static_cast<int>(op.points.size()), op.color);
            break;
        case Kind::Text:
            out_.Text(piece, op.text, op.b, op.color, op.align, op.valign);
            break;
        case Kind::Bold:
            out_.TextBold(piece, op.text, op.b, op.color, op.align, op.valign);
            break;
        case Kind::PushClip:
            out_.PushClip(piece);
            break;
        case Kind::PopClip:
            out_.PopClip();
            break;
    }
}

float CullingPainter::Flush() {
    constexpr size_t kMaxPieces = 16;
    std::vector<std::vector<Rect>> pieces(ops_.size());
    std::vector<Rect> covers, next;
    double total = 0, left = 0;
    // Going backwards, `covers` holds only what is drawn after the op being tested.
    for (size_t i = ops_.size(); i-- > 0;) {
        const Op& op = ops_[i];
        if (op.kind == Kind::PushClip || op.kind == Kind::PopClip) {
            // Clip ops are always replayed, even round hidden content, so the clip stack in `out_`
            // stays in step.
            pieces[i].push_back(op.rect);
            continue;
        }
        const Rect shown = Intersect(op.rect, op.clip);
        const double area = static_cast<double>(shown.w) * shown.h;
        total += area;
        // One cover must hold the whole bounds; two side by side don't hide an op here, though
        // cutting can still remove a cuttable one.
        bool hidden =
            Empty(op.bounds) || std::any_of(covers.begin(), covers.end(),
                                            [&](const Rect& c) { return Inside(op.bounds, c); });
        if (hidden) {
            left += area;
        } else if (op.cuttable) {
            std::vector<Rect>& mine = pieces[i];
            mine.push_back(op.rect);
            for (const Rect& c : covers) {
                // Limits the draw calls one op can turn into. Stopping early is harmless: the
                // extra pieces are painted over by the later ops.
                if (mine.size() > kMaxPieces) break;
                next.clear();
                for (const Rect& p : mine) Subtract(p, c, next);
                mine.swap(next);
            }
            double kept = 0;
            for (const Rect& p : mine) {
                const Rect k = Intersect(p, op.clip);
                kept += static_cast<double>(k.w) * k.h;
            }
            // Float rounding can make the pieces add up to slightly more than the whole.
            left += std::max(0.0, area - kept);
        } else {
            pieces[i].push_back(op.rect);
        }
        // Added after the op's own test, or a fill would cut itself away.
        if (op.occluder) covers.push_back(op.cover);
    }
    for (size_t i = 0; i < ops_.size(); ++i)
        for (const Rect& p : pieces[i]) Replay(ops_[i], p);
    ops_.clear();
    clips_.clear();
    // The share of recorded area left undrawn, 0 when there was none. Overlapping ops each count
    // in full.
    return total > 0 ? static_cast<float>(left / total) : 0.0f;
}

}  // namespace sc
