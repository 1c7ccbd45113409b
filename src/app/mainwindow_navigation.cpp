// The navigation list, the calibration rows and dragging the frameless window.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/devicesession.h"
#include "app/devicestatecontroller.h"
#include "files_updates/filemanagerpage.h"

#include "app/applog.h"
#include "app/form/mainform.h"
#include "app/settings/settingsform.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

namespace {
// The status strip's height; the page area takes its room while it is hidden.
const int stripHeight = 160;
// The two tops lie 131 pixels apart while the height changes by 160, so hiding the strip also
// lowers the bottom edge of the page area by 29 pixels.
const int pagesTopWithStrip = 195;
const int pagesTopWithoutStrip = 64;

bool isCalibrationStep(int row)
{
    return row >= MainForm::GeneralInfoPage && row <= MainForm::CalibrationReportPage;
}

// Keeps the widget's x and leaves a gap of 9 pixels. QRect::bottom() is top + height - 1, hence
// the extra 1: with the upper widget at y 100 and 50 high, bottom() is 149 and the lower one goes
// to y 159. Geometry is relative to the parent, so both need the same parent.
void placeBelow(QWidget *widget, const QWidget *above)
{
    if (widget && above)
        widget->move(widget->x(), above->geometry().bottom() + 1 + 9);
}
} // namespace

// The row serves as list row, stack index and MainForm page number at once, so the three orders
// must agree. An invalid index has row -1 and is ignored.
void MainWindow::itemSelected(QModelIndex index)
{
    const int row = index.row();
    if (row < 0 || row >= ui->stackedWidget->count())
        return;
    QListWidget *menu = ui->terminalMenu;

    // This row acts as a heading: it unfolds the calibration steps and opens the first of them
    // instead of a page of its own. It returns before the debug question, the strip and the poll
    // timer are touched; with the steps already unfolded it changes nothing.
    if (row == MainForm::BlankPage) {
        if (calibrationMenuOpen)
            return;
        calibrationMenuOpen = true;
        for (int step = MainForm::GeneralInfoPage; step <= MainForm::CalibrationReportPage; ++step)
            menu->item(step)->setHidden(false);
        ui->stackedWidget->setCurrentIndex(MainForm::GeneralInfoPage);
        setSelectedSubItem(MainForm::GeneralInfoPage);
        prepareCalibrationWidgets();
        return;
    }
    // The steps fold before the debug question below, so they stay hidden even if the operator
    // answers No.
    if (calibrationMenuOpen && !isCalibrationStep(row)) {
        calibrationMenuOpen = false;
        for (int step = MainForm::GeneralInfoPage; step <= MainForm::CalibrationReportPage; ++step)
            menu->item(step)->setHidden(true);
    }

    setFocus();

    if (state->terminalDebugMode()) {
        QMessageBox box(QMessageBox::Question, tr("Режим отладки"),
                        tr("Включен режим вывода отладочной информации.\n"
                           "В этом режиме функции конфигуратора не доступны.\n"
                           "Выключить режим отладки?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setEscapeButton(QMessageBox::No);
        box.layout()->setSizeConstraint(QLayout::SetFixedSize);
        if (Platform::execMessageBox(box) == QMessageBox::Yes) {
            emit sendTerminalCommand(QStringLiteral("SYSLOG LEVEL=ALL,F"));
            state->setTerminalDebugMode(false);
        } else {
            // With No the stack keeps its page and the list goes back to the console row; blocking
            // keeps the list from announcing that as a new selection.
            const bool blocked = menu->blockSignals(true);
            menu->setCurrentRow(MainForm::TerminalPage);
            menu->blockSignals(blocked);
            return;
        }
    }

    // The strip comes back first and is hidden again further down for the console and file pages,
    // so each change of height starts from the opposite state.
    if (ui->deviceStatus->isHidden())
        setStatusStripShown(true);

    autoRefreshAtStart = settingsForm->statusSurvey;
    ui->stackedWidget->setCurrentIndex(row);
    QWidget *page = ui->stackedWidget->currentWidget();
    qCDebug(lcApp) << "Selected" << page->objectName() << "Index: " << row;

    if (row == MainForm::TerminalPage) {
        QTextCursor cursor = ui->terminalEdit->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::StartOfLine);
        // textCursor() returned a copy, so the move takes effect only here.
        ui->terminalEdit->setTextCursor(cursor);
    } else if (autoRefreshAtStart) {
        session->restartPollTimer();
    }

    if (!ui->deviceStatus->isHidden() && (row == MainForm::TerminalPage || row == MainForm::FsPage))
        setStatusStripShown(false);

    if (row == MainForm::FsPage)
        filePage->pageShown();
}

// Heights change relative to their present values, so two calls in a row with the same argument
// would add or take 160 twice. Callers check isHidden() first.
void MainWindow::setStatusStripShown(bool shown)
{
    const int grow = shown ? -stripHeight : stripHeight;
    ui->deviceStatus->setVisible(shown);
    ui->line->setVisible(shown);
    const QRect pages = ui->stackedWidget->geometry();
    ui->stackedWidget->setGeometry(pages.x(), shown ? pagesTopWithStrip : pagesTopWithoutStrip, pages.width(),
                                   pages.height() + grow);
    for (QWidget *widget : {static_cast<QWidget *>(ui->consoleGroupBox), static_cast<QWidget *>(ui->terminalEdit),
                            static_cast<QWidget *>(ui->pcFs_view), static_cast<QWidget *>(ui->deviceFs)})
        widget->resize(widget->width(), widget->height() + grow);
    // These follow the resizing above because placeBelow() reads the new bottom edge.
    for (QWidget *widget : {static_cast<QWidget *>(ui->cmdLine), static_cast<QWidget *>(ui->sendCommand),
                            static_cast<QWidget *>(ui->debugModeButton)})
        placeBelow(widget, ui->terminalEdit);
    for (QWidget *widget : {ui->reciveFileFromDevice, ui->sendFileToDevice, ui->abortFSOperate})
        placeBelow(widget, ui->pcFs_view);
}

// Derives what can be edited from the two check boxes. With tank 2 on but the second sensor off,
// volTank2Line is enabled, while the tank type group and both spill fields are disabled and
// independent tanks are selected.
void MainWindow::prepareCalibrationWidgets()
{
    const bool tank2 = ui->useTank2->isChecked();
    const bool fls2 = ui->useFls2->isChecked();
    QWidget *const tank2Spill[] = {ui->tankTypesGroup, ui->calibrationTank2VolLine, ui->calibrationTank2StepsLine};

    ui->averageType->setEnabled(false);
    ui->amountType->setEnabled(false);
    if (tank2) {
        ui->volTank2Line->setEnabled(true);
    } else {
        ui->volTank2Line->setEnabled(false);
        for (QWidget *widget : tank2Spill)
            widget->setEnabled(false);
        ui->independentTanks->setChecked(true);
    }
    for (QWidget *widget : {static_cast<QWidget *>(ui->fls2Model), static_cast<QWidget *>(ui->fls2SnLine),
                            static_cast<QWidget *>(ui->fls2Source)})
        widget->setEnabled(fls2);
    if (!fls2) {
        for (QWidget *widget : tank2Spill)
            widget->setEnabled(false);
        ui->independentTanks->setChecked(true);
    }
    if (tank2 && fls2) {
        ui->tankTypesGroup->setEnabled(true);
        // Tank 2 has spill fields of its own only as an independent tank.
        if (ui->independentTanks->isChecked() || ui->communicatingTanks->isChecked()) {
            ui->calibrationTank2VolLine->setEnabled(ui->independentTanks->isChecked());
            ui->calibrationTank2StepsLine->setEnabled(ui->independentTanks->isChecked());
        }
    }
}

void MainWindow::setTerminalDebugMode(bool flag)
{
    // Leaving the console then offers to switch the tracker's debug output off.
    state->setTerminalDebugMode(flag);
}

// Changes only the look of the steps, not the list's selection or the page. All steps are redrawn
// so the former one loses its mark; a row outside the range leaves the present mark alone.
void MainWindow::setSelectedSubItem(int item)
{
    if (!isCalibrationStep(item))
        return;
    QFont normal = ui->terminalMenu->font();
    QFont bold = normal;
    bold.setWeight(75);
    for (int row = MainForm::GeneralInfoPage; row <= MainForm::CalibrationReportPage; ++row) {
        QListWidgetItem *step = ui->terminalMenu->item(row);
        const bool current = row == item;
        step->setIcon(QIcon(current ? QStringLiteral(":/pict/svg/black_booble.svg")
                                    : QStringLiteral(":/pict/svg/grey_booble.svg")));
        step->setFont(current ? bold : normal);
        step->setForeground(QBrush(Qt::black));
    }
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    // Any other press, including a left one below the top 64 pixels, bars dragging until the left
    // button is released, so sliding up into the band does not move the window.
    if (event->button() == Qt::LeftButton && event->y() < 64)
        dragOffset = event->pos();
    else
        dragEnabled = false;
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragEnabled = true;
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    // With the window at (100, 100), a press at (30, 20) and the pointer now at (35, 22), it moves
    // to (105, 102). The pointer is then at (30, 20) in the window again, so dragOffset stays
    // valid for the whole drag.
    if (event->y() < 64 && dragEnabled)
        move(pos() + event->pos() - dragOffset);
}
