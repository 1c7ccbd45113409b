// The configurator's start as main() does it; says "shown" once the window has
// painted its first frame and ends. With the argument "visit", it then shows
// every page in turn as a user would, waits until idle and prints its resident
// memory ("rss KB") before it ends.
#include "app/mainwindow.h"
#include "app/form/mainform.h"

#include "firstpaint.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QListWidget>
#include <QTimer>

#include <cstdio>

namespace {
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void visitEveryPage(MainWindow *window)
{
    auto *menu = window->findChild<QListWidget *>(QStringLiteral("terminalMenu"));
    window->setFsItemVisible(true);
    // The calibration entry opens its steps; each row is then visited.
    for (int row = 0; row < MainForm::PageCount; ++row) {
        menu->setCurrentRow(row);
        QMetaObject::invokeMethod(window, "itemSelected", Q_ARG(QModelIndex, menu->currentIndex()));
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    printf("rss %ld\n", residentKb());
    fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool visit = argc > 1 && qstrcmp(argv[1], "visit") == 0;
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/font/ptsans.ttf"));
    MainWindow window;
    if (!window.startedUp())
        return 1;
    new FirstPaintReporter(&window, [&window, visit] {
        if (!visit) {
            QCoreApplication::quit();
            return;
        }
        // Past the first device search and the work left for after the first frame.
        QTimer::singleShot(2000, &window, [&window] {
            visitEveryPage(&window);
            QTimer::singleShot(1000, &window, [] {
                printf("idle rss %ld\n", residentKb());
                fflush(stdout);
                QCoreApplication::quit();
            });
        });
    });
    window.show();
    return app.exec();
}
