#pragma once

#include <QtGlobal>

// What the model's media area shares with the other areas: who asked for a video and whether to
// ask before one replaces another.
namespace Model {

/// Who asked for a video to be loaded. An automatic lookup must never override the user's choice,
/// so every load carries its requester.
enum class MediaRequester {
    /// An opened or dropped file, the media picker, the Replace answer, a document's video.
    user,
    /// A hit of the library scan or the reference-folder search.
    lookup,
};

/// Whether a load first asks before a different video replaces one that carries comments.
enum class ReplaceQuestion { ask, skip };

/// The window's answer to the replace question.
enum class MediaReplacementAnswer { replace, cancel };

/// The hover still's render size (pixels on the longer side) and JPEG quality.
inline constexpr int hoverStillPixelSize = 320;
inline constexpr double hoverStillQuality = 0.6;
/// The hover-still cache is dropped whole once it holds this many stills.
inline constexpr qsizetype hoverStillCacheLimit = 60;

} // namespace Model
