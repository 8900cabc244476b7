/*
 * Reads and writes one boolean under a fixed key.
 */
#include "window/commentcolumnsetting.h"

namespace Window {

bool CommentColumnSetting::showsComments() const
{
    const QVariant stored = m_settings.value(QLatin1String(key));
    // An invalid variant means nothing is stored; toBool() alone would turn that into false.
    return stored.isValid() ? stored.toBool() : true;
}

void CommentColumnSetting::setShowsComments(bool shows) const
{
    m_settings.setValue(QLatin1String(key), shows);
}

} // namespace Window
