#pragma once

// The one call the player controller's files share for setting a property of its mpv handle.

struct mpv_handle;

namespace Media {

/// Sets an mpv property from its text; false, with a warning logged, when mpv refuses it.
bool setPlayerProperty(mpv_handle *mpv, const char *name, const char *value);

} // namespace Media
