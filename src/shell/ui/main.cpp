#include "platform/ui/DesktopServices.h"
#include "platform/ui/WidgetPrompts.h"
#include "shell/ui/Form1.h"
#include "shell/ui/Module1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kistana"));
    WriteStartupValue();
    auto instance = TakeSingleInstanceLock();
    if (!instance)
        return 0;
    PrepareIconTheme();
    WidgetPrompts prompts;
    DesktopServices desktop;
    Form1 window(prompts, desktop);
    prompts.setOwner(&window);
    const QStringList args = QApplication::arguments();
    return RunWindow(window, args.size() > 1 ? args.at(1) : QString());
}
