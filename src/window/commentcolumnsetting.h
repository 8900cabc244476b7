#pragma once

#include "platform/settingsstore.h"

namespace Window {

/// Whether the Document window shows its comment column. Kept apart from the model's settings
/// under a key of the window's own, default on; written only when the user shows or hides the
/// column, so closing the window never changes it.
class CommentColumnSetting
{
public:
    explicit CommentColumnSetting(Platform::SettingsStore settings) : m_settings(std::move(settings)) {}

    /// The stored key: a file contract.
    static constexpr auto key = "Document/showsComments";

    [[nodiscard]] bool showsComments() const;
    void setShowsComments(bool shows) const;

private:
    Platform::SettingsStore m_settings;
};

} // namespace Window
