#pragma once

// The tests' way to raise the share's busy mark without a share running, as a view shows it,
// and to take a picker's request back as a window closing it would. The window requests name
// this struct as a friend; nothing outside the tests uses it.

#include "model/windowrequests.h"

struct WindowRequestsTesting {
    static void setIsPreparingShare(Model::WindowRequests &requests, bool value)
    {
        requests.setIsPreparingShare(value);
    }
    static void setActivePicker(Model::WindowRequests &requests, const std::optional<Model::FilePickerKind> &value)
    {
        requests.setActivePicker(value);
    }
};
