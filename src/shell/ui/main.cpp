#include "platform/ui/DesktopServices.h"
#include "platform/ui/WidgetPrompts.h"
#include "shell/ui/Form1.h"
#include "shell/ui/InstanceChannel.h"
#include "shell/ui/Module1.h"

#include "BuildInfo.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kistana"));
    QApplication::setApplicationVersion(QLatin1String(kProgramVersion));
    // Ties the window to the installed menu entry, whose icon the desktop then shows for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("kistana"));
    WriteStartupValue();
    const QStringList args = QApplication::arguments();
    const QString container = args.size() > 1 ? args.at(1) : QString();
    auto instance = TakeSingleInstanceLock();
    if (!instance) {
        // The running window comes to the front and opens the container; if it cannot be reached, this start
        // ends silently all the same.
        HandToRunningInstance(InstanceSocketPath(), container);
        return 0;
    }
    PrepareIconTheme();
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("kistana")));
    WidgetPrompts prompts;
    DesktopServices desktop;
    Form1 window(prompts, desktop);
    prompts.setOwner(&window);
    InstanceServer secondStarts;
    QObject::connect(&secondStarts, &InstanceServer::handed, &window, &Form1::OpenHanded);
    secondStarts.listen(InstanceSocketPath());
    return RunWindow(window, container);
}
