/*
 * Declares a table of pointers to FFmpeg functions whose contents come from a single macro list.
 * The list is expanded once here, into the members of Functions, and once in ffmpeglibrary.cpp,
 * into a symbol lookup for each name, so members and lookups cannot drift apart. load() and api()
 * share one static result, built by whichever runs first and then kept, a failure included: later
 * calls do not try again. A caller checks load() and then calls through the table, as in
 * api().av_packet_alloc().
 */
#pragma once

// FFmpeg's libraries, opened when the first video is read rather than linked: with the codec
// libraries they pull in, loading them at process start would take longer than showing the
// first window. Every call into FFmpeg goes through `FFmpeg::api()`. Internal to the media layer.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

// Applies the macro X to each name with nothing between the results, so X has to bring its own
// semicolon. Adding a name here is enough to make a function callable through api(). It must be
// declared by the headers included above, for decltype, and be an exported symbol, for the lookup
// by name; a macro or a static inline function would not do. One name that cannot be resolved
// makes load() return false for the whole table.
#define VELLUMAR_FFMPEG_FUNCTIONS(X)                                                                                 \
    X(av_dict_free)                                                                                                  \
    X(av_dict_get)                                                                                                   \
    X(av_dict_set)                                                                                                   \
    X(av_frame_alloc)                                                                                                \
    X(av_frame_free)                                                                                                 \
    X(av_frame_move_ref)                                                                                             \
    X(av_frame_unref)                                                                                                \
    X(av_guess_sample_aspect_ratio)                                                                                  \
    X(av_index_search_timestamp)                                                                                     \
    X(av_log_set_level)                                                                                              \
    X(av_packet_alloc)                                                                                               \
    X(av_packet_free)                                                                                                \
    X(av_packet_unref)                                                                                               \
    X(av_read_frame)                                                                                                 \
    X(av_rescale_q)                                                                                                  \
    X(av_rescale_rnd)                                                                                                \
    X(av_stream_get_side_data)                                                                                       \
    X(av_strerror)                                                                                                   \
    X(avcodec_alloc_context3)                                                                                        \
    X(avcodec_find_decoder)                                                                                          \
    X(avcodec_flush_buffers)                                                                                         \
    X(avcodec_free_context)                                                                                          \
    X(avcodec_open2)                                                                                                 \
    X(avcodec_parameters_to_context)                                                                                 \
    X(avcodec_receive_frame)                                                                                         \
    X(avcodec_send_packet)                                                                                           \
    X(avformat_close_input)                                                                                          \
    X(avformat_find_stream_info)                                                                                     \
    X(avformat_index_get_entries_count)                                                                              \
    X(avformat_index_get_entry)                                                                                      \
    X(avformat_open_input)                                                                                           \
    X(avformat_seek_file)                                                                                            \
    X(sws_freeContext)                                                                                               \
    X(sws_getCachedContext)                                                                                          \
    X(sws_getCoefficients)                                                                                           \
    X(sws_scale)                                                                                                     \
    X(sws_setColorspaceDetails)

namespace FFmpeg {

// Pointers start null and are filled while the libraries are opened. If a library does not open,
// all of them stay null; if only a name is missing, the lookup still goes on through the rest, so
// some are set and others null. A non-null member therefore does not show that load() succeeded.
struct Functions {
// For av_frame_free this gives decltype(&::av_frame_free) av_frame_free = nullptr; so the compiler
// checks calls through the table against FFmpeg's own signature. The leading :: picks the global
// function, not the member of the same name being declared.
#define VELLUMAR_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    VELLUMAR_FFMPEG_FUNCTIONS(VELLUMAR_FFMPEG_POINTER)
#undef VELLUMAR_FFMPEG_POINTER
};

/// Opens the libraries the first time; false, with the reason logged, when one cannot be
/// opened or lacks a function. Safe from any thread.
[[nodiscard]] bool load();

/// The functions of the opened libraries; only after `load()` succeeded.
[[nodiscard]] const Functions &api();

} // namespace FFmpeg
