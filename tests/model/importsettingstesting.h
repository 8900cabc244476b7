#pragma once

// The tests' way to put the import settings in a state only the import's own steps would leave:
// a column mapping in force without the form, a preview without a file. The import settings
// name this struct as a friend; nothing outside the tests uses it.

#include "model/convertermodel.h"
#include "model/importsettings.h"

#include <optional>

struct ImportSettingsTesting {
    static void setCsvColumnMapping(ConverterModel &model,
                                    const std::optional<CommentParser::CSVColumnMapping> &value)
    {
        model.imports().setCsvColumnMapping(value);
    }
    static void setCsvPreview(ConverterModel &model, const std::optional<CommentParser::CSVPreview> &value)
    {
        model.imports().setCsvPreview(value);
    }
};
