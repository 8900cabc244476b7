#include "app/vellumarapp.h"
#include "platform/desktop.h"
#include "platform/standardlocations.h"
#include "views/windowdialogs.h"

#include <QApplication>

#include <clocale>

namespace {

/// Files leave the application through the desktop's default handlers.
class DesktopWorkspace final : public Model::Workspace
{
public:
    bool openInDefaultApplication(const QString &path) override
    {
        return Platform::openInDefaultApplication(path);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    VellumarApp::applyIdentity();
    QApplication application(argc, argv);
    // mpv and FFmpeg parse numbers with the C library; Qt has set the user's locale by now.
    std::setlocale(LC_NUMERIC, "C");

    Model::ModelInputs inputs;
    if (const std::optional<QString> movies = Platform::moviesFolder())
        inputs.discoveryRoots.append(*movies);
    inputs.discoveryRoots.append(Platform::removableVolumes());

    WindowDialogs dialogs;
    DesktopWorkspace workspace;
    const Model::MediaLayerBackend media{PlayerOutputs{}};
    VellumarApp vellumar(std::move(inputs), Model::ModelSeams{&dialogs, &workspace, &media});
    vellumar.start();
    return QApplication::exec();
}
