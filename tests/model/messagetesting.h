#pragma once

// The tests' way to leave a message as an earlier operation would have, without running it. The
// message centre names this struct as a friend; nothing outside the tests uses it.

#include "model/convertermodel.h"
#include "model/messagecenter.h"

#include <optional>

struct MessageTesting {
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
};
