#pragma once

// Internal to the media layer: what FFmpeg and the player may take a file for.

namespace Media {

/// FFmpeg's demuxers of real audio and video containers, as a format whitelist (a name
/// matches any of a demuxer's comma-separated names). Playlists and concatenation lists (HLS,
/// DASH, ffconcat), image sequences, subtitles and text are left out: a file named like a video
/// must not make the player open other files or read text as pictures.
inline constexpr char containerFormats[] =
    "mov,matroska,avi,mpegts,mpeg,mxf,flv,asf,ogg,dv,gxf,rm,"
    "mp3,wav,w64,aiff,caf,flac,aac,ac3,eac3,dts,truehd,mlp,amr,wv,ape,au,tta";

} // namespace Media
