#include "media/smart_cut/cut_plan.h"

#include <gtest/gtest.h>

using namespace vantelo::media::smart;

namespace {

constexpr std::int64_t kTick = 512;

struct Shape {
    int frames = 60;
    int gop = 12;
    int bframes = 2;
    /** Pictures before each keyframe but the first that are decoded after it (an open GOP's RASL pictures). */
    int leading = 0;
    /** Whether keyframes after the first start new sequences (IDR, CRA) or are only recovery points. */
    bool randomAccess = true;
};

/** A stream as encoders lay it out, in decode order: each anchor, then the B-frames shown before it. */
Timeline timelineOf(const Shape& shape)
{
    Timeline timeline{{}, true};
    const auto emit = [&](int frame, bool keyframe, bool leading) {
        const auto decoded = static_cast<std::int64_t>(timeline.packets.size());
        timeline.packets.push_back({frame * kTick, (decoded - 2) * kTick, keyframe,
            keyframe && (shape.randomAccess || frame == 0), leading, false});
    };
    for (int key = 0; key < shape.frames; key += shape.gop) {
        emit(key, true, false);
        if (key > 0)
            for (int frame = key - shape.leading; frame < key; ++frame)
                emit(frame, false, true);
        const int end = key + shape.gop < shape.frames ? key + shape.gop - shape.leading : shape.frames;
        for (int next = key + 1; next < end;) {
            const int anchor = std::min(next + shape.bframes, end - 1);
            emit(anchor, false, false);
            for (int frame = next; frame < anchor; ++frame)
                emit(frame, false, false);
            next = anchor + 1;
        }
    }
    return timeline;
}

std::int64_t dtsOfFrame(const Timeline& timeline, int frame)
{
    for (const TimelinePacket& packet : timeline.packets)
        if (packet.pts == frame * kTick)
            return packet.dts;
    ADD_FAILURE() << "no frame " << frame;
    return -1;
}

/** An encoded range as frames: first, last and the frame decoding starts at. */
struct Frames {
    int first;
    int last;
    int decodeFrom;
};

EncodedRange encodedRange(const Timeline& timeline, Frames frames)
{
    return {frames.first * kTick, frames.last * kTick, dtsOfFrame(timeline, frames.decodeFrom),
        frames.last - frames.first + 1};
}

struct PlanCase {
    const char* name;
    Shape shape;
    int start;
    int end;
    std::optional<Frames> head;
    /** The first copied frame and how many are copied. */
    std::optional<std::pair<int, int>> copy;
    std::optional<Frames> tail;
};

} // namespace

TEST(PlanSmartCut, Cuts_CopyBetweenCleanPointsAndEncodeTheEnds)
{
    const Shape closed;
    const Shape noB{60, 12, 0};
    const Shape oneKeyframe{60, 1000, 2};
    const Shape openGop{60, 12, 2, 2};
    const Shape recoveryPoints{60, 12, 2, 0, false};
    const PlanCase cases[] = {
        // Start and end on GOP boundaries: every packet is copied.
        {"closed, on keyframes", closed, 12, 36, {}, {{12, 24}}, {}},
        // A start inside a GOP is re-encoded up to the next keyframe, decoded from the one before.
        {"closed, start inside", closed, 15, 36, Frames{15, 23, 12}, {{24, 12}}, {}},
        // After P30 every later frame is decoded later: the copy ends there.
        {"closed, end after an anchor", closed, 12, 31, {}, {{12, 19}}, {}},
        // B28 and B29 are shown before P30 but decoded after it: they are re-encoded.
        {"closed, end inside a B run", closed, 12, 30, {}, {{12, 16}}, Frames{28, 29, 24}},
        {"closed, both inside", closed, 15, 30, Frames{15, 23, 12}, {{24, 4}}, Frames{28, 29, 24}},
        // Without B-frames every frame is a clean end.
        {"no B-frames, end inside", noB, 12, 29, {}, {{12, 17}}, {}},
        // One keyframe: nothing can be copied after a start inside the stream.
        {"one keyframe, start inside", oneKeyframe, 15, 40, Frames{15, 39, 0}, {}, {}},
        {"one keyframe, from the start", oneKeyframe, 0, 40, {}, {{0, 40}}, {}},
        // An open GOP: the copy starts at the CRA and leaves its leading pictures to the head.
        {"open GOP, start on the CRA", openGop, 12, 34, {}, {{12, 22}}, {}},
        {"open GOP, start on a leading picture", openGop, 11, 34, Frames{11, 11, 0}, {{12, 22}}, {}},
        // Recovery points are no place to start a new sequence: only the first IDR is.
        {"recovery points only", recoveryPoints, 15, 40, Frames{15, 39, 0}, {}, {}},
        // The end of the stream vouches that nothing follows the last frame.
        {"to the end of the stream", closed, 48, 60, {}, {{48, 12}}, {}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Timeline timeline = timelineOf(c.shape);
        const auto result = planCut(timeline, c.start * kTick, c.end * kTick);
        ASSERT_TRUE(std::holds_alternative<CutPlan>(result)) << std::get<Fallback>(result).reason;
        const CutPlan& plan = std::get<CutPlan>(result);
        EXPECT_EQ(plan.frameDuration, kTick);
        EXPECT_EQ(plan.firstPts, c.start * kTick);
        EXPECT_EQ(plan.frames, c.end - c.start);
        EXPECT_EQ(plan.head, c.head ? std::optional(encodedRange(timeline, *c.head)) : std::nullopt);
        EXPECT_EQ(plan.tail, c.tail ? std::optional(encodedRange(timeline, *c.tail)) : std::nullopt);
        ASSERT_EQ(plan.copy.has_value(), c.copy.has_value());
        if (c.copy) {
            EXPECT_EQ(plan.copy->firstPts, c.copy->first * kTick);
            EXPECT_EQ(plan.copy->firstDts, dtsOfFrame(timeline, c.copy->first));
            EXPECT_EQ(plan.copy->frames, c.copy->second);
        }
        const int encoded = (plan.head ? plan.head->frames : 0) + (plan.tail ? plan.tail->frames : 0);
        EXPECT_EQ(encoded + (plan.copy ? plan.copy->frames : 0), plan.frames);
    }
}

TEST(PlanSmartCut, CopiedPackets_EndWhereTheLastCopiedFrameIsDecoded)
{
    const Timeline timeline = timelineOf({});
    const auto plan = std::get<CutPlan>(planCut(timeline, 12 * kTick, 30 * kTick));
    // I24 P27 B25 B26 P30: the copy's last packet is B26, the last frame shown before the tail.
    EXPECT_EQ(plan.copy->lastDts, dtsOfFrame(timeline, 26));
}

TEST(PlanSmartCut, SourcesItCannotCutExactly_FallBackWithAReason)
{
    Timeline variable = timelineOf({});
    variable.packets[20].pts += 100;
    Timeline hidden = timelineOf({});
    hidden.packets[3].discard = true;
    const struct {
        const char* reason;
        Timeline timeline;
        int start;
        int end;
    } cases[] = {
        {"variable frame rate", variable, 12, 40},
        {"an edit list hides frames near the clip", hidden, 12, 40},
        {"no frame lies within the clip", timelineOf({}), 70, 80},
    };
    for (const auto& c : cases) {
        const auto result = planCut(c.timeline, c.start * kTick, c.end * kTick);
        ASSERT_TRUE(std::holds_alternative<Fallback>(result)) << c.reason;
        EXPECT_EQ(std::get<Fallback>(result).reason, c.reason);
    }
}

TEST(PlanSmartCut, UnreadPackets_AreNoCleanEnd)
{
    // The timeline stops at the clip's last frame without the end of the stream: what follows is unknown.
    Timeline timeline = timelineOf({60, 12, 0});
    timeline.packets.resize(36);
    timeline.endOfStream = false;
    const auto plan = std::get<CutPlan>(planCut(timeline, 12 * kTick, 36 * kTick));
    ASSERT_TRUE(plan.tail.has_value());
    EXPECT_EQ(plan.tail->lastPts, 35 * kTick);
    EXPECT_EQ(plan.copy->frames + plan.tail->frames, 24);
}
