#pragma once

// The tests' way to leave a message as an earlier operation would have, without running it. The
// message centre names this struct as a friend; nothing outside the tests uses it.

#include "model/messagecenter.h"

#include <optional>

struct MessageTesting {
    static void setErrorMessage(Model::MessageCenter &messages, const std::optional<QString> &value)
    {
        messages.setErrorMessage(value);
    }
    static void setStatusMessage(Model::MessageCenter &messages, const std::optional<QString> &value)
    {
        messages.setStatusMessage(value);
    }
    static void setSuccessNotice(Model::MessageCenter &messages, const std::optional<Model::SuccessNotice> &value)
    {
        messages.setSuccessNotice(value);
    }
    static void setDismissedWarnings(Model::MessageCenter &messages, const QSet<QString> &value)
    {
        messages.setDismissedWarnings(value);
    }

    // The same through the object that owns the messages (the model), so that this header does
    // not need the model's.
    template<typename Owner>
        requires requires(Owner &owner) { owner.messages(); }
    static void setErrorMessage(Owner &owner, const std::optional<QString> &value)
    {
        setErrorMessage(owner.messages(), value);
    }
    template<typename Owner>
        requires requires(Owner &owner) { owner.messages(); }
    static void setStatusMessage(Owner &owner, const std::optional<QString> &value)
    {
        setStatusMessage(owner.messages(), value);
    }
    template<typename Owner>
        requires requires(Owner &owner) { owner.messages(); }
    static void setSuccessNotice(Owner &owner, const std::optional<Model::SuccessNotice> &value)
    {
        setSuccessNotice(owner.messages(), value);
    }
    template<typename Owner>
        requires requires(Owner &owner) { owner.messages(); }
    static void setDismissedWarnings(Owner &owner, const QSet<QString> &value)
    {
        setDismissedWarnings(owner.messages(), value);
    }
};
