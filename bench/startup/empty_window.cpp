// The baseline: an empty main window of the same size; says "shown" and ends once shown.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setFixedSize(960, 600);
    window.show();
    // The first turn of the event loop follows the show: tell the bench, then end.
    QTimer::singleShot(0, &app, [] {
        fputs("shown\n", stdout);
        fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
