/*
 * Turns an error's kind into two texts, one translated for the user and one fixed; the version
 * number appears in neither.
 */
#include "review/documenterror.h"

#include <QCoreApplication>

QString DocumentError::message() const
{
    switch (m_kind) {
    case Kind::tooNew:
        return QCoreApplication::translate(
            "DocumentError",
            "This document was written by a newer version of Vellumar. Update Vellumar to open it.");
    case Kind::unreadable:
        return QCoreApplication::translate("DocumentError",
                                           "This isn't a Vellumar document, or it has been damaged.");
    }
    // Without a default label above, compilers can warn about an unhandled kind.
    return {};
}

// Returns only string literals, so nothing allocates or throws and the pointer outlives the
// exception.
const char *DocumentError::what() const noexcept
{
    switch (m_kind) {
    case Kind::tooNew: return "document too new";
    case Kind::unreadable: return "document unreadable";
    }
    return "document error";
}
