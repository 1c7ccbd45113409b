#include "mainwindow.h"

#include <QCloseEvent>
#include <QDebug>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setFixedSize(960, 600);
    qDebug() << "\n-----------------Configurator started-----------------\n";
}

MainWindow::~MainWindow()
{
    qDebug() << "\n-----------------Configurator closed.-----------------\n";
    emit deleteDebugLog();
}

void MainWindow::setFsItemVisible(bool)
{
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    emit closeDebugLog();
    event->accept();
}
