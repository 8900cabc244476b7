/*
 * Words a MediaError as a translated sentence for the user and as fixed English for std::exception
 * handlers.
 */
#include "media/mediaerror.h"

#include <QCoreApplication>

QString MediaError::message() const
{
    switch (m_kind) {
    case Kind::noVideoTrack:
        return QCoreApplication::translate("MediaError", "%1 has no readable video track.").arg(m_fileName);
    case Kind::unreadable:
        // One arg call fills both places, so a file name containing %2 stays intact.
        return QCoreApplication::translate("MediaError", "%1 can't be read: %2.").arg(m_fileName, m_detail);
    }
    return {};
}

const char *MediaError::what() const noexcept
{
    switch (m_kind) {
    case Kind::noVideoTrack: return "no video track";
    case Kind::unreadable: return "unreadable media";
    }
    return "media error";
}
