#pragma once

// The tests' way into state that only the model's own operations write: a test sets the message,
// the setting or the flag that an earlier operation would have left, without running it. The
// areas name this struct as a friend; nothing outside the tests uses it.

#include "model/convertermodel.h"
#include "model/messagecenter.h"
#include "model/reportjob.h"
#include "model/webreviewsession.h"

#include <QByteArray>
#include <QObject>
#include <QVariant>

#include <initializer_list>
#include <optional>

struct ModelTesting {
    /// The object that carries the property: the model itself or the area that owns it.
    static QObject &owner(ConverterModel &model, const char *property)
    {
        for (QObject *object : std::initializer_list<QObject *>{&model, &model.messages(), &model.report(), &model.webReview()}) {
            if (object->metaObject()->indexOfProperty(property) >= 0)
                return *object;
        }
        return model;
    }
    static QVariant property(ConverterModel &model, const char *property)
    {
        return owner(model, property).property(property);
    }
    /// Writes the property through its setter, or, for the flags only the model's jobs raise,
    /// as those jobs would. False when there is no such property.
    static bool setProperty(ConverterModel &model, const char *property, const QVariant &value)
    {
        if (QByteArray(property) == "isBuildingReport") {
            model.report().setIsBuildingReport(value.toBool());
            return true;
        }
        if (QByteArray(property) == "isPreviewingReport") {
            model.report().setIsPreviewingReport(value.toBool());
            return true;
        }
        return owner(model, property).setProperty(property, value);
    }

    // Messages.
    static void setErrorMessage(ConverterModel &model, const std::optional<QString> &value)
    {
        model.messages().setErrorMessage(value);
    }
    static void setStatusMessage(ConverterModel &model, const std::optional<QString> &value)
    {
        model.messages().setStatusMessage(value);
    }
    static void setSuccessNotice(ConverterModel &model, const std::optional<Model::SuccessNotice> &value)
    {
        model.messages().setSuccessNotice(value);
    }
    static void setDismissedWarnings(ConverterModel &model, const QSet<QString> &value)
    {
        model.messages().setDismissedWarnings(value);
    }

    // Report.
    static void setReportPreview(ConverterModel &model, const QImage &value) { model.report().setReportPreview(value); }
    static void setReportPreviewPages(ConverterModel &model, qint64 value) { model.report().setReportPreviewPages(value); }
    static void setIsBuildingReport(ConverterModel &model, bool value) { model.report().setIsBuildingReport(value); }

    // Web review.
    static void setWebReviewRounds(ConverterModel &model, const Model::WebReviewRounds &value)
    {
        model.webReview().setWebReviewRounds(value);
    }
    static void setLegacyWebReviewRoundFloor(ConverterModel &model, qint64 value)
    {
        model.webReview().setLegacyWebReviewRoundFloor(value);
    }
};
