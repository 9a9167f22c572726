#pragma once

#include <functional>
#include <string>
#include <vector>

#include "media/smart_cut/audio_segment.h"
#include "media/smart_cut/cut_plan.h"
#include "media/smart_cut/source_file.h"
#include "media/smart_cut/video_segment.h"

namespace vantelo::media::smart {

/** One clip of the output: its plan, the timeline it was planned on, and its re-encoded ends. */
struct SplicedClip {
    const CutPlan* plan = nullptr;
    const Timeline* timeline = nullptr;
    std::vector<EncodedPacket> head;
    std::vector<EncodedPacket> tail;
};

/** What the output is made of: its clips in the order shown, one after another, and its sound. */
struct SpliceParts {
    std::vector<SplicedClip> clips;
    /** The parameter sets of every re-encoded range, as an Annex B stream. */
    std::string encodedParameterSets;
    /** Empty when the source has no sound. */
    std::optional<ClipSound> sound;
};

/**
 * Writes the clips to `output` (MP4 or MOV by its extension), one after another: of each the head,
 * the packets copied from the source and the tail, each frame one frame duration after the last,
 * with the sound interleaved.
 * H.264 keeps every parameter set in the sample description under its own id; HEVC sends each
 * part's sets before its first picture and ends each part but the last with an end of sequence.
 */
void writeSplice(const std::string& output, SourceFile& source, const SpliceParts& parts,
    const std::function<void()>& packetWritten);

/** An SPS and PPS id the source's own parameter sets leave free, for the re-encoded ends of an H.264 clip. */
int freeParameterSetId(const SourceFile& source);

} // namespace vantelo::media::smart
