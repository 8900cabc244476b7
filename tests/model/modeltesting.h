#pragma once

// The model's own writes, which in the application only its operations make: tests put a state
// in place through these rather than through public setters.

#include "media/videoplayercontroller.h"
#include "model/convertermodel.h"

struct ModelTesting {
    static void setFileName(ConverterModel &model, const std::optional<QString> &value) { model.setFileName(value); }
    static void setFileData(ConverterModel &model, const std::optional<QByteArray> &value)
    {
        model.setFileData(value ? std::optional(Model::KeptBytes(*value)) : std::nullopt);
    }
    static void setOrigin(ConverterModel &model, Model::Origin value) { model.setOrigin(value); }
    static void setDocumentURL(ConverterModel &model, const std::optional<QString> &value)
    {
        model.setDocumentURL(value);
    }
    static void setBaseSource(ConverterModel &model, const std::optional<CommentSource> &value)
    {
        model.setBaseSource(value);
    }
    static void setSource(ConverterModel &model, const std::optional<CommentSource> &value) { model.setSource(value); }
    static void setMedia(ConverterModel &model, const std::optional<MediaReference> &value) { model.setMedia(value); }
    static void setPendingMediaReplacement(ConverterModel &model, const std::optional<QString> &value)
    {
        model.setPendingMediaReplacement(value);
    }
    static void setPlayerController(ConverterModel &model, std::unique_ptr<VideoPlayerController> value)
    {
        model.setPlayerController(std::move(value));
    }
    static void setIsLoadingMedia(ConverterModel &model, bool value) { model.setIsLoadingMedia(value); }
    /// The records a re-read at other settings derives from.
    static const std::optional<Model::KeptRecords> &keptRecords(const ConverterModel &model)
    {
        return model.m_state.keptRecords;
    }
};
