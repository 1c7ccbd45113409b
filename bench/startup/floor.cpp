/*
 * Builds a frameless window from the form, dresses only its first stacked page, and quits once
 * that has painted.
 */
#include "ui_floorwindow.h"
#include "app/form/formpictures.h"
#include "app/form/mainform.h"
#include "firstpaint.h"
#include <QApplication>
#include <QFontDatabase>
#include <QMainWindow>
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/font/ptsans.ttf"));
    QMainWindow w(nullptr, Qt::Window | Qt::FramelessWindowHint);
    Ui::FloorWindow ui;
    ui.setupUi(&w);
    ui.stackedWidget->setCurrentIndex(0);
    MainForm::loadPagePictures(ui.stackedWidget->widget(0));
    MainForm::applyStyleSheet(&w);
    MainForm::polishNavigationScrollBar(ui.terminalMenu);
    MainForm::setNavigationPictures(ui.terminalMenu);
    // Owned by the window; its event filter must be in place before the event loop delivers the
    // first paint, or "shown" would come late.
    new FirstPaintReporter(&w);
    w.show();
    return app.exec();
}
