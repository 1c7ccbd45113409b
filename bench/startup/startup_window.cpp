// The configurator's start as main() does it, ending once the window is shown.
#include "app/mainwindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/font/ptsans.ttf"));
    MainWindow window;
    if (!window.startedUp())
        return 1;
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
