// The floor of the start-up figure: the main window's frame and its status
// page exactly as the configurator's first frame shows them (same form, same
// style sheet, same pictures and font), with no other page and none of the
// program behind them. Says "shown" once it has painted its first frame.
#include "ui_floorwindow.h"

#include "app/form/formpictures.h"
#include "app/form/mainform.h"

#include "firstpaint.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMainWindow>
#include <QStackedWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/font/ptsans.ttf"));
    QMainWindow window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    Ui::FloorWindow ui;
    ui.setupUi(&window);
    ui.stackedWidget->setCurrentIndex(MainForm::StatusPage);
    MainForm::loadPagePictures(ui.stackedWidget->currentWidget());
    MainForm::applyStyleSheet(&window);
    MainForm::polishNavigationScrollBar(ui.terminalMenu);
    MainForm::setNavigationPictures(ui.terminalMenu);
    new FirstPaintReporter(&window);
    window.show();
    return app.exec();
}
