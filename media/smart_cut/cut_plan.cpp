#include "media/smart_cut/cut_plan.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace vantelo::media::smart {
namespace {

using Packets = std::vector<TimelinePacket>;

/** Packet indexes (decode positions) in presentation order. */
std::vector<std::size_t> presentationOrder(const Packets& packets)
{
    std::vector<std::size_t> order(packets.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
        [&packets](std::size_t a, std::size_t b) { return packets[a].pts < packets[b].pts; });
    return order;
}

/**
 * The one frame duration of the frames shown up to position `through`, or nothing when they are
 * not evenly spaced. Later frames may still lack one that was not read.
 */
std::optional<std::int64_t> uniformDuration(
    const Packets& packets, const std::vector<std::size_t>& order, std::size_t through)
{
    if (order.size() < 2)
        return std::nullopt;
    const std::int64_t duration = packets[order[1]].pts - packets[order[0]].pts;
    for (std::size_t i = 1; i <= std::min(through, order.size() - 1); ++i)
        if (packets[order[i]].pts - packets[order[i - 1]].pts != duration || duration <= 0)
            return std::nullopt;
    return duration;
}

/** Whether no packet decoded before `start` is shown after it. */
bool nothingEarlierShowsLater(const Packets& packets, std::size_t start)
{
    return std::all_of(packets.begin(), packets.begin() + static_cast<std::ptrdiff_t>(start),
        [&](const TimelinePacket& earlier) { return earlier.pts < packets[start].pts; });
}

/** Whether decoding may begin at `start` and every packet after it that shows earlier can be left out. */
bool cleanStart(const Packets& packets, std::size_t start)
{
    const TimelinePacket& picture = packets[start];
    if (!picture.keyframe || !picture.randomAccess || !nothingEarlierShowsLater(packets, start))
        return false;
    return std::all_of(packets.begin() + static_cast<std::ptrdiff_t>(start) + 1, packets.end(),
        [&](const TimelinePacket& later) { return later.pts > picture.pts || later.leading; });
}

/** The last random-access packet from which the frame of packet `target` decodes, if the timeline holds one. */
std::optional<std::size_t> decodeStartFor(const Packets& packets, std::size_t target)
{
    for (std::size_t start = target + 1; start-- > 0;) {
        const TimelinePacket& candidate = packets[start];
        // A leading picture of an open GOP needs the GOP before it.
        if (candidate.keyframe && candidate.randomAccess && candidate.pts <= packets[target].pts)
            return start;
    }
    return std::nullopt;
}

class Planner {
public:
    Planner(const Timeline& timeline, std::vector<std::size_t> order)
        : m_packets(timeline.packets)
        , m_order(std::move(order))
        , m_endOfStream(timeline.endOfStream)
    {
    }

    std::optional<std::size_t> firstCleanStart(std::size_t from, std::size_t to) const
    {
        for (std::size_t position = from; position <= to; ++position)
            if (cleanStart(m_packets, m_order[position]))
                return position;
        return std::nullopt;
    }

    /**
     * The last presentation position in (start, end] where every frame shown from `start` on and
     * before it is decoded before every frame shown from it on.
     */
    std::optional<std::size_t> lastCleanEnd(std::size_t start, std::size_t end) const
    {
        const std::size_t count = m_order.size();
        std::vector<std::size_t> laterMinimum(count + 1, std::numeric_limits<std::size_t>::max());
        for (std::size_t position = count; position-- > start;)
            laterMinimum[position] = std::min(laterMinimum[position + 1], m_order[position]);
        std::optional<std::size_t> found;
        std::size_t earlierMaximum = 0;
        for (std::size_t position = start; position < end; ++position) {
            earlierMaximum = std::max(earlierMaximum, m_order[position]);
            const std::size_t cut = position + 1;
            // Past the packets read, only the end of the stream vouches that nothing else follows.
            if (cut == count && !m_endOfStream)
                break;
            if (earlierMaximum < laterMinimum[cut])
                found = cut;
        }
        return found;
    }

    std::optional<EncodedRange> encoded(std::size_t first, std::size_t last) const
    {
        const std::optional<std::size_t> start = decodeStartFor(m_packets, m_order[first]);
        if (!start)
            return std::nullopt;
        return EncodedRange{m_packets[m_order[first]].pts, m_packets[m_order[last]].pts, m_packets[*start].dts,
            static_cast<int>(last - first + 1)};
    }

    CopiedRange copied(std::size_t first, std::size_t end) const
    {
        std::size_t lastPacket = m_order[first];
        for (std::size_t position = first; position < end; ++position)
            lastPacket = std::max(lastPacket, m_order[position]);
        const TimelinePacket& opening = m_packets[m_order[first]];
        return {opening.dts, m_packets[lastPacket].dts, opening.pts, static_cast<int>(end - first)};
    }

    std::int64_t pts(std::size_t position) const { return m_packets[m_order[position]].pts; }

private:
    const Packets& m_packets;
    std::vector<std::size_t> m_order;
    bool m_endOfStream;
};

} // namespace

std::variant<CutPlan, Fallback> planCut(
    const Timeline& timeline, std::int64_t startPts, std::int64_t endPts, CutKind kind)
{
    const Packets& packets = timeline.packets;
    if (std::any_of(packets.begin(), packets.end(), [](const TimelinePacket& p) { return p.discard; }))
        return Fallback{"an edit list hides frames near the clip"};
    std::vector<std::size_t> order = presentationOrder(packets);
    const auto firstShown
        = std::find_if(order.begin(), order.end(), [&](std::size_t index) { return packets[index].pts >= startPts; });
    const auto pastShown
        = std::find_if(firstShown, order.end(), [&](std::size_t index) { return packets[index].pts >= endPts; });
    if (firstShown == pastShown)
        return Fallback{"no frame lies within the clip"};
    const auto first = static_cast<std::size_t>(firstShown - order.begin());
    const auto last = static_cast<std::size_t>(pastShown - order.begin()) - 1;
    const std::optional<std::int64_t> duration = uniformDuration(packets, order, last + 1);
    if (!duration)
        return Fallback{"variable frame rate"};

    const Planner planner(timeline, std::move(order));
    CutPlan plan{*duration, planner.pts(first), static_cast<int>(last - first + 1), {}, {}, {}};
    const std::optional<std::size_t> copyStart
        = kind == CutKind::CopyWherePossible ? planner.firstCleanStart(first, last) : std::nullopt;
    const std::optional<std::size_t> copyEnd = copyStart ? planner.lastCleanEnd(*copyStart, last + 1) : std::nullopt;
    if (!copyEnd) {
        plan.head = planner.encoded(first, last);
        if (!plan.head)
            return Fallback{"no keyframe to decode the clip from"};
        return plan;
    }
    if (*copyStart > first && !(plan.head = planner.encoded(first, *copyStart - 1)))
        return Fallback{"no keyframe to decode the clip's start from"};
    plan.copy = planner.copied(*copyStart, *copyEnd);
    if (*copyEnd <= last && !(plan.tail = planner.encoded(*copyEnd, last)))
        return Fallback{"no keyframe to decode the clip's end from"};
    return plan;
}

} // namespace vantelo::media::smart
