/*
 * Copies a media reference field by field into the type used for export; an ExportMedia field not
 * assigned here keeps its default.
 */
#include "model/modelmedia.h"

namespace Model {

ExportMedia exportMedia(const MediaReference &media)
{
    ExportMedia out;
    out.url = media.url;
    out.name = media.name;
    out.frameRate = media.frameRate;
    out.totalFrames = media.totalFrames;
    out.width = media.width;
    out.height = media.height;
    out.hasAudio = media.hasAudio;
    out.audioChannels = media.audioChannels;
    out.audioRate = media.audioRate;
    return out;
}

} // namespace Model
