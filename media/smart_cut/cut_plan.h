#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantelo::media::smart {

/** One video packet as the probe saw it. Times are in the stream's time base. */
struct TimelinePacket {
    std::int64_t pts = 0;
    std::int64_t dts = 0;
    /** A sync sample of the container. */
    bool keyframe = false;
    /** A picture that starts a coded video sequence: an H.264 IDR, an HEVC IRAP. */
    bool randomAccess = false;
    /** An HEVC RASL or RADL picture, which no picture after its IRAP refers to. */
    bool leading = false;
    /** Hidden by the container's edit list, yet needed to decode others. */
    bool discard = false;
};

/** The packets around a clip, in decode order, from a keyframe well before it. */
struct Timeline {
    std::vector<TimelinePacket> packets;
    /** No packet follows the last one. */
    bool endOfStream = false;
};

/** Frames re-encoded: `firstPts` to `lastPts`, decoded from the packet at `decodeFromDts` on. */
struct EncodedRange {
    std::int64_t firstPts = 0;
    std::int64_t lastPts = 0;
    std::int64_t decodeFromDts = 0;
    int frames = 0;

    bool operator==(const EncodedRange&) const = default;
};

/** Packets copied unchanged: decode order from `firstDts` to `lastDts`, less those shown before `firstPts`. */
struct CopiedRange {
    std::int64_t firstDts = 0;
    std::int64_t lastDts = 0;
    std::int64_t firstPts = 0;
    int frames = 0;

    bool operator==(const CopiedRange&) const = default;
};

/** A frame-exact cut: an encoded head, copied packets and an encoded tail, each optional. */
struct CutPlan {
    std::int64_t frameDuration = 0;
    std::int64_t firstPts = 0;
    int frames = 0;
    std::optional<EncodedRange> head;
    std::optional<CopiedRange> copy;
    std::optional<EncodedRange> tail;
};

/** Why a clip is cut by re-encoding it whole, as a phrase: "variable frame rate". */
struct Fallback {
    std::string reason;
};

/** Whether a cut copies packets where it can (the smart cut) or encodes every frame again. */
enum class CutKind { CopyWherePossible, EncodeEverything };

/**
 * Plans the cut of the frames shown from `startPts` up to, not including, `endPts`: packets are
 * copied from the first clean random-access picture to the last point where everything shown
 * before it is decoded before it, and the frames around them are re-encoded; or, for
 * EncodeEverything, every frame is re-encoded.
 */
std::variant<CutPlan, Fallback> planCut(
    const Timeline& timeline, std::int64_t startPts, std::int64_t endPts, CutKind kind = CutKind::CopyWherePossible);

} // namespace vantelo::media::smart
