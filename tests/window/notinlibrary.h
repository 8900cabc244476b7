#pragma once

// The not-in-library question, for the window and application tests that open a comment export
// whose video is found nowhere. Apart from windowtesting.h so that only those tests depend on
// the library lookup's header.

#include "model/convertermodel.h"
#include "model/librarylookup.h"

#include <QTest>

namespace WindowTesting {

/// A comment export whose video is found nowhere asks where it is: answers it as Cancel does,
/// for tests about something else, once the search of the export's folder has ended. Call once
/// the Document window is up.
inline void dismissNotInLibrary(ConverterModel &model)
{
    if (!QTest::qWaitFor([&model] { return !model.library().isSearchingReferenceFolders(); }))
        qWarning("The search for the video did not end.");
    if (model.library().mediaNotInLibrary())
        model.library().setMediaNotInLibrary(false);
}

} // namespace WindowTesting
