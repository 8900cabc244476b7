#pragma once

// The tests' way to give the web review a rounds log without opening a document. The session
// names this struct as a friend; nothing outside the tests uses it.

#include "model/convertermodel.h"
#include "model/webreviewsession.h"

struct RoundLogTesting {
    static void setWebReviewRounds(ConverterModel &model, const Model::WebReviewRounds &value)
    {
        model.webReview().setWebReviewRounds(value);
    }
    static void setLegacyWebReviewRoundFloor(ConverterModel &model, qint64 value)
    {
        model.webReview().setLegacyWebReviewRoundFloor(value);
    }
};
