/*
 * Gives the main window its page names and style sheet, and refreshes the navigation list's scroll
 * bar once that sheet is set.
 */
#include "mainform.h"

#include "mainwindowstyle.h"
#include "ui_mainwindow.h"

#include <QListWidget>
#include <QScrollBar>
#include <QStyle>

namespace MainForm {

QString pageObjectName(int index)
{
    // Indexed by Page, so a page added or moved there needs the same change here; a name left out
    // at the end would leave a null pointer.
    static const char *const names[PageCount] = {
        "statusPage", "gpsPage", "IOpage", "simPage", "serverPage", "oneWirePage",
        "interfacesPage", "rs485Page", "blankPage", "generalInfoPage", "tankAndFlsPage",
        "tankCalibrationPage", "calibrationReportPage", "rs232Page", "canPage", "rfidPage",
        "voicePage", "phonebookPage", "systemPage", "terminalPage", "fsPage"};
    if (index < 0 || index >= PageCount)
        return QString();
    return QString::fromLatin1(names[index]);
}

QString styleSheet()
{
    return QString::fromUtf8(kMainWindowStyleSheet);
}

void applyStyleSheet(QWidget *window)
{
    window->setStyleSheet(styleSheet());
}

void polishNavigationScrollBar(QListWidget *list)
{
    QScrollBar *bar = list->verticalScrollBar();
    bar->style()->unpolish(bar);
    bar->style()->polish(bar);
}

} // namespace MainForm
