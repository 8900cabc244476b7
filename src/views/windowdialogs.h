#pragma once

// The windows' side of the model's dialogs: save dialogs and alerts open window-modal on the
// window in front (free-standing when none is shown) and answer exactly once, whatever closes
// them. Buttons keep the model's titles and roles; Escape answers the cancel button.

#include "model/seams.h"

class QMessageBox;

class WindowDialogs final : public Model::Dialogs
{
public:
    void askForSaveLocation(const Model::SaveLocationRequest &request, SaveLocationAnswer answer) override;
    void showAlert(const Model::AlertRequest &request, AlertAnswer answer) override;
};
