#pragma once

// libmpv, opened when the first player is made rather than linked: with the libraries it pulls
// in, loading it at process start would take longer than showing the first window. Every call
// into libmpv goes through `Mpv::api()`.

#include <mpv/client.h>
#include <mpv/render_gl.h>

// The functions the application and its tests call.
#define VELLUMAR_MPV_FUNCTIONS(X)                                                                                    \
    X(mpv_create)                                                                                                    \
    X(mpv_initialize)                                                                                                \
    X(mpv_terminate_destroy)                                                                                         \
    X(mpv_error_string)                                                                                              \
    X(mpv_set_option)                                                                                                \
    X(mpv_set_option_string)                                                                                         \
    X(mpv_set_property_string)                                                                                       \
    X(mpv_get_property)                                                                                              \
    X(mpv_get_property_string)                                                                                       \
    X(mpv_observe_property)                                                                                          \
    X(mpv_unobserve_property)                                                                                        \
    X(mpv_command_async)                                                                                             \
    X(mpv_command_ret)                                                                                               \
    X(mpv_set_wakeup_callback)                                                                                       \
    X(mpv_wait_event)                                                                                                \
    X(mpv_free)                                                                                                      \
    X(mpv_free_node_contents)                                                                                        \
    X(mpv_render_context_create)                                                                                     \
    X(mpv_render_context_free)                                                                                       \
    X(mpv_render_context_render)                                                                                     \
    X(mpv_render_context_set_update_callback)

namespace Mpv {

struct Functions {
#define VELLUMAR_MPV_POINTER(name) decltype(&::name) name = nullptr;
    VELLUMAR_MPV_FUNCTIONS(VELLUMAR_MPV_POINTER)
#undef VELLUMAR_MPV_POINTER
};

/// Opens libmpv the first time; false, with the reason logged, when it cannot be opened or
/// lacks a function. Safe from any thread.
[[nodiscard]] bool load();

/// The functions of the opened libmpv; only after `load()` succeeded.
[[nodiscard]] const Functions &api();

} // namespace Mpv
