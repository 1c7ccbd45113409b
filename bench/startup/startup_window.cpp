// The configurator's start as main() does it; says "shown" and ends once the window is shown.
#include "app/mainwindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/font/ptsans.ttf"));
    MainWindow window;
    if (!window.startedUp())
        return 1;
    window.show();
    // The first turn of the event loop follows the show: tell the bench, then end.
    QTimer::singleShot(0, &app, [] {
        fputs("shown\n", stdout);
        fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
