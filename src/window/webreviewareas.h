#pragma once

#include "window/pickerrequest.h"

namespace Model {
class CommentEditing;
class WebReviewSession;
} // namespace Model

namespace Window {

/// What the Web Review pane and its rounds popover bind to.
struct WebReviewAreas {
    Model::WebReviewSession &webReview;
    /// For its open-set signal: the comments' rounds count towards the next round.
    Model::CommentEditing &editing;
    /// The reply import's file dialog.
    PickerRequest askForPicker;
};

} // namespace Window
