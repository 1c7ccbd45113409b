#include "mainform.h"

#include "ui_mainwindow.h"

#include <QListWidget>
#include <QScrollBar>
#include <QStyle>

namespace MainForm {

QString pageObjectName(int index)
{
    static const char *const names[PageCount] = {
        "statusPage", "gpsPage", "IOpage", "simPage", "serverPage", "oneWirePage",
        "interfacesPage", "rs485Page", "blankPage", "generalInfoPage", "tankAndFlsPage",
        "tankCalibrationPage", "calibrationReportPage", "rs232Page", "canPage", "rfidPage",
        "voicePage", "phonebookPage", "systemPage", "terminalPage", "fsPage"};
    if (index < 0 || index >= PageCount)
        return QString();
    return QString::fromLatin1(names[index]);
}

void polishNavigationScrollBar(QListWidget *list)
{
    QScrollBar *bar = list->verticalScrollBar();
    bar->style()->unpolish(bar);
    bar->style()->polish(bar);
}

} // namespace MainForm
