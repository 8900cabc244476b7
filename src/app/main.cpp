#include "app/commandline.h"
#include "app/vellumarapp.h"
#include "platform/desktop.h"
#include "platform/memory.h"
#include "platform/singleinstance.h"
#include "platform/standardlocations.h"
#include "views/windowdialogs.h"
#include "window/accessiblefactories.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

#include <clocale>
#include <cstdio>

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
    Platform::returnLargeBlocksWhenFreed();
    VellumarApp::applyIdentity();
    QApplication application(argc, argv);
    // Before any widget: a widget's accessible interface is made once, and kept.
    Window::installAccessibleFactories();
    // mpv and FFmpeg parse numbers with the C library; Qt has set the user's locale by now.
    std::setlocale(LC_NUMERIC, "C");

    QTextStream out(stdout);
    QTextStream err(stderr);
    const App::CommandLine command = App::readCommandLine(QApplication::arguments(), out, err);
    if (command.exitCode)
        return *command.exitCode;

    // A launch while the application runs hands its files (or a bare reopen) to it and ends.
    const QStringList files = Platform::absoluteArguments(command.files, QDir::currentPath());
    // While an instance listens, this launch never opens a window of its own.
    Platform::SingleInstance instance;
    switch (instance.start(files)) {
    case Platform::SingleInstance::Launch::handedOver:
        return 0;
    case Platform::SingleInstance::Launch::notTaken:
        std::fprintf(stderr, "Vellumar: the running instance did not answer within %d seconds; nothing was opened.\n",
                     Platform::handOffTimeoutMs / 1000);
        return 1;
    case Platform::SingleInstance::Launch::alone:
        qWarning("Vellumar: cannot listen on %s; later launches start their own window.", qPrintable(instance.serverName()));
        break;
    case Platform::SingleInstance::Launch::listening:
        break;
    }

    Model::ModelInputs inputs;
    if (const std::optional<QString> movies = Platform::moviesFolder())
        inputs.discoveryRoots.append(*movies);
    inputs.discoveryRoots.append(Platform::removableVolumes());

    WindowDialogs dialogs;
    DesktopWorkspace workspace;
    const Model::MediaLayerBackend media{PlayerOutputs{}};
    VellumarApp vellumar(std::move(inputs), Model::ModelSeams{&dialogs, &workspace, &media});
    QObject::connect(&instance, &Platform::SingleInstance::filesReceived, &vellumar, &VellumarApp::openFiles);
    QObject::connect(&instance, &Platform::SingleInstance::reopenRequested, &vellumar, &VellumarApp::reopen);
    vellumar.openFiles(files);
    vellumar.start();
    return QApplication::exec();
}
