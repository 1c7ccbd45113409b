// The navigation list, the calibration rows and dragging the frameless window.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/form/mainform.h"
#include "app/settings/settingsform.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFileSystemModel>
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
const int pagesTopWithStrip = 195;
const int pagesTopWithoutStrip = 64;

bool isCalibrationStep(int row)
{
    return row >= MainForm::GeneralInfoPage && row <= MainForm::CalibrationReportPage;
}

void enableIf(QWidget *widget, bool enabled)
{
    if (widget)
        widget->setEnabled(enabled);
}

void placeBelow(QWidget *widget, const QWidget *above)
{
    if (widget && above)
        widget->move(widget->x(), above->geometry().bottom() + 1 + 9);
}
} // namespace

void MainWindow::itemSelected(QModelIndex index)
{
    const int row = index.row();
    if (row < 0 || row >= ui->stackedWidget->count())
        return;
    QListWidget *menu = ui->terminalMenu;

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
    if (calibrationMenuOpen && !isCalibrationStep(row)) {
        calibrationMenuOpen = false;
        for (int step = MainForm::GeneralInfoPage; step <= MainForm::CalibrationReportPage; ++step)
            menu->item(step)->setHidden(true);
    }

    setFocus();

    if (terminalDebugMode) {
        QMessageBox box(QMessageBox::Question, tr("Режим отладки"),
                        tr("Включен режим вывода отладочной информации.\n"
                           "В этом режиме функции конфигуратора не доступны.\n"
                           "Выключить режим отладки?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setEscapeButton(QMessageBox::No);
        box.layout()->setSizeConstraint(QLayout::SetFixedSize);
        if (Platform::execMessageBox(box) == QMessageBox::Yes) {
            emit sendTerminalCommand(QStringLiteral("SYSLOG LEVEL=ALL,F"));
            terminalDebugMode = false;
        } else {
            const bool blocked = menu->blockSignals(true);
            menu->setCurrentRow(MainForm::TerminalPage);
            menu->blockSignals(blocked);
            return;
        }
    }

    if (ui->deviceStatus->isHidden())
        setStatusStripShown(true);

    autoRefreshAtStart = settingsForm->statusSurvey;
    ui->stackedWidget->setCurrentIndex(row);
    QWidget *page = ui->stackedWidget->currentWidget();
    qDebug() << "Selected" << page->objectName() << "Index: " << row;

    if (row == MainForm::TerminalPage) {
        statusPollTimer->stop();
        if (auto *terminalEdit = formWidget<QTextEdit>(QStringLiteral("terminalEdit"))) {
            QTextCursor cursor = terminalEdit->textCursor();
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::StartOfLine);
            terminalEdit->setTextCursor(cursor);
        }
    } else if (autoRefreshAtStart) {
        statusPollTimer->start(900);
    }

    if (!ui->deviceStatus->isHidden() && (row == MainForm::TerminalPage || row == MainForm::FsPage))
        setStatusStripShown(false);

    if (row == MainForm::FsPage) {
        if (!pcFsModel) {
            pcFsModel = new QFileSystemModel(this);
            if (auto *pcFsView = formWidget<QTreeView>(QStringLiteral("pcFs_view")))
                pcFsView->setModel(pcFsModel);
            pcFsModel->setRootPath(QString());
        }
        devPathParts = QStringList{QStringLiteral("/")};
        devCurrentPath = QStringLiteral("/");
        waitEndReadStatus();
        emit getRootDirectories();
    }
}

void MainWindow::setStatusStripShown(bool shown)
{
    const int grow = shown ? -stripHeight : stripHeight;
    ui->deviceStatus->setVisible(shown);
    ui->line->setVisible(shown);
    const QRect pages = ui->stackedWidget->geometry();
    ui->stackedWidget->setGeometry(pages.x(), shown ? pagesTopWithStrip : pagesTopWithoutStrip, pages.width(),
                                   pages.height() + grow);
    for (const char *name : {"consoleGroupBox", "terminalEdit", "pcFs_view", "deviceFs"}) {
        if (auto *widget = formWidget<QWidget>(QLatin1String(name)))
            widget->resize(widget->width(), widget->height() + grow);
    }
    auto *terminalEdit = formWidget<QWidget>(QStringLiteral("terminalEdit"));
    for (const char *name : {"cmdLine", "sendCommand", "debugModeButton"})
        placeBelow(formWidget<QWidget>(QLatin1String(name)), terminalEdit);
    auto *pcFsView = formWidget<QWidget>(QStringLiteral("pcFs_view"));
    for (const char *name : {"reciveFileFromDevice", "sendFileToDevice", "abortFSOperate"})
        placeBelow(formWidget<QWidget>(QLatin1String(name)), pcFsView);
}

void MainWindow::prepareCalibrationWidgets()
{
    auto *useTank2 = formWidget<QCheckBox>(QStringLiteral("useTank2"));
    auto *useFls2 = formWidget<QCheckBox>(QStringLiteral("useFls2"));
    auto *independent = formWidget<QRadioButton>(QStringLiteral("independentTanks"));
    auto *communicating = formWidget<QRadioButton>(QStringLiteral("communicatingTanks"));
    QWidget *tankTypes = formWidget<QWidget>(QStringLiteral("tankTypesGroup"));
    QWidget *tank2Vol = formWidget<QWidget>(QStringLiteral("calibrationTank2VolLine"));
    QWidget *tank2Steps = formWidget<QWidget>(QStringLiteral("calibrationTank2StepsLine"));
    const bool tank2 = useTank2 && useTank2->isChecked();
    const bool fls2 = useFls2 && useFls2->isChecked();

    enableIf(formWidget<QWidget>(QStringLiteral("averageType")), false);
    enableIf(formWidget<QWidget>(QStringLiteral("amountType")), false);
    if (tank2) {
        enableIf(formWidget<QWidget>(QStringLiteral("volTank2Line")), true);
    } else {
        for (QWidget *w : {formWidget<QWidget>(QStringLiteral("volTank2Line")), tankTypes, tank2Vol, tank2Steps})
            enableIf(w, false);
        if (independent)
            independent->setChecked(true);
    }
    if (fls2) {
        for (const char *name : {"fls2Model", "fls2SnLine", "fls2Source"})
            enableIf(formWidget<QWidget>(QLatin1String(name)), true);
    } else {
        for (const char *name : {"fls2Model", "fls2SnLine", "fls2Source"})
            enableIf(formWidget<QWidget>(QLatin1String(name)), false);
        for (QWidget *w : {tankTypes, tank2Vol, tank2Steps})
            enableIf(w, false);
        if (independent)
            independent->setChecked(true);
    }
    if (tank2 && fls2) {
        enableIf(tankTypes, true);
        const bool separate = independent && independent->isChecked();
        const bool joined = communicating && communicating->isChecked();
        if (separate || joined) {
            enableIf(tank2Vol, separate);
            enableIf(tank2Steps, separate);
        }
    }
}

void MainWindow::setTerminalDebugMode(bool flag)
{
    // Leaving the console then offers to switch the tracker's debug output off.
    terminalDebugMode = flag;
}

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
    if (event->y() < 64 && dragEnabled)
        move(pos() + event->pos() - dragOffset);
}
