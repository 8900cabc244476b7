#pragma once

#include "export/markerlabels.h"
#include "review/reviewcomment.h"

#include <QString>

// SubRip subtitles: one numbered cue per commented frame, from that frame for the chosen
// duration, cut short where the next cue begins.
namespace SRTBuilder {

/// The SubRip text; empty without comments. A cue lasts at least one frame whatever the
/// duration (in seconds) says.
[[nodiscard]] QString build(const CommentSource &source, IncludeCommenter includeCommenter,
                            double subtitleDuration);

/// "HH:MM:SS,mmm": seconds rounded to whole milliseconds, halves away from zero, negative
/// times as zero; hours are not wrapped (100 hours give "100").
[[nodiscard]] QString timestamp(double seconds);

} // namespace SRTBuilder
