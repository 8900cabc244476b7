#pragma once

// The edit layers set whole, as a review an earlier session left would hold them; the model
// itself writes them only through an edit, an undo step or a reset.

#include "model/commentediting.h"
#include "model/convertermodel.h"

struct EditingTesting {
    static void setAuthoredComments(ConverterModel &model, const QList<ReviewComment> &value)
    {
        model.editing().setAuthoredComments(value);
    }
    static void setDeletedComments(ConverterModel &model, const Model::CommentIndexes &value)
    {
        model.editing().setDeletedComments(value);
    }
};
