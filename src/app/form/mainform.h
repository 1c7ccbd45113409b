#pragma once

#include <QString>

class QListWidget;
class QWidget;

// The pages of the main window's stack, in the order of the navigation list:
// navigation row i shows page i.
namespace MainForm {

enum Page {
    StatusPage = 0,
    GpsPage,
    IoPage,
    SimPage,
    ServerPage,
    OneWirePage,
    InterfacesPage,
    Rs485Page,
    BlankPage,              // calibration entry; rows 9 to 12 are its steps
    GeneralInfoPage,
    TankAndFlsPage,
    TankCalibrationPage,
    CalibrationReportPage,
    Rs232Page,              // CAN-LOG
    CanPage,
    RfidPage,
    VoicePage,
    PhonebookPage,
    SystemPage,
    TerminalPage,
    FsPage,
    PageCount
};

// Object name of the page at index (the same names the form gives its pages);
// an empty text for an index outside the stack.
QString pageObjectName(int index);

// The main window's style sheet: the form carries none, so that a window can
// build its pages before any style reaches them. Set it on the window after
// setupUi (the dialogs the window parents take their looks from it too).
QString styleSheet();
void applyStyleSheet(QWidget *window);

// Call after setupUi: the navigation list's scroll bar keeps the style it had
// before the window's style sheet reached it until it is polished again.
void polishNavigationScrollBar(QListWidget *list);

} // namespace MainForm
