// The tool column's buttons, the two hidden shortcuts, the console's context
// menu. The file manager makes its own actions (mainwindow_files.cpp).
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/configactions.h"
#include "app/devicesession.h"
#include "app/form/mainform.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextEdit>

// Sets up the commands that are reached by tool button, hidden shortcut or console menu, and
// handles the menu and the shortcuts' effects on the form. createToolButtons connects to actions
// and session, so createParts has to run first. It also creates the console actions that
// showConsoleMenu later puts into each new menu. The file system row can be toggled by shortcut
// through showFsItem, while setFsItemVisible can just reveal it.
void MainWindow::createToolButtons()
{
    struct ToolButton
    {
        QPushButton *button;
        QObject *receiver;
        // Slots are kept as SLOT() strings so that receivers of different classes fit one table. A
        // renamed slot still compiles and shows up as a connect warning at run time.
        const char *slot;
    };
    const ToolButton buttons[] = {
        {ui->openFileButton, actions, SLOT(openFileSlot())},
        {ui->saveFileButton, actions, SLOT(saveFileSlot())},
        {ui->readConfigButton, actions, SLOT(readConfig())},
        {ui->writeConfigButton, actions, SLOT(writeConfig())},
        {ui->refreshButton, session, SLOT(refreshDeviceList())},
        {ui->restartButton, this, SLOT(reloadDevice())},
        {ui->eraseMemButton, this, SLOT(eraseMemory())},
        {ui->updateFwButton, this, SLOT(startUpdateFirmware())},
        {ui->remCfgButton, this, SLOT(startRemoteConfig())},
    };
    // The action fires when the mouse button goes down.
    for (const ToolButton &tool : buttons)
        connect(tool.button, SIGNAL(pressed()), tool.receiver, tool.slot);

    // Usable only once a tracker is connected; the device state enables them.
    for (QPushButton *button : {ui->saveFileButton, ui->readConfigButton, ui->writeConfigButton,
                                ui->restartButton, ui->eraseMemButton, ui->updateFwButton})
        button->setEnabled(false);

    fsItemShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+T")), this);
    connect(fsItemShortcut, SIGNAL(activated()), this, SLOT(showFsItem()));
    calibrationTestShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+R")), this);
    connect(calibrationTestShortcut, SIGNAL(activated()), this, SLOT(hideCalibratonTankItem()));
    // The settings window has no button of its own in the form.
    auto *settingsShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+S")), this);
    connect(settingsShortcut, SIGNAL(activated()), this, SLOT(settingShow()));

    saveConsoleLogAction = new QAction(tr("Сохранить в файл"), this);
    connect(saveConsoleLogAction, SIGNAL(triggered()), this, SLOT(saveConsoleLog()));
    saveConsoleBinLogAction = new QAction(tr("Писать лог в файл"), this);
    connect(saveConsoleBinLogAction, SIGNAL(triggered()), this, SLOT(saveConsoleBinLog()));
    clearConsoleAction = new QAction(tr("Очистить лог"), this);
    connect(clearConsoleAction, SIGNAL(triggered()), ui->terminalEdit, SLOT(clear()));
}

void MainWindow::showConsoleMenu(const QPoint &)
{
    QPointer<QMenu> menu = ui->terminalEdit->createStandardContextMenu();
    // Inserting before the first standard action puts the log entries on top in the order of the
    // calls. In an empty menu value(0) is null and insertAction appends instead.
    QAction *anchor = menu->actions().value(0);
    menu->insertAction(anchor, clearConsoleAction);
    menu->insertAction(anchor, saveConsoleLogAction);
    // The action belongs to the window and not to the menu, so its check mark survives from one
    // menu to the next.
    saveConsoleBinLogAction->setCheckable(true);
    menu->insertAction(anchor, saveConsoleBinLogAction);
    menu->insertSeparator(anchor);
    // Shown where the mouse is, also when the request came from the keyboard.
    menu->exec(QCursor::pos());
    // exec() runs its own event loop, in which the menu may be destroyed along with its parent.
    // The QPointer is null then, and deleting null does nothing.
    delete menu.data();
}

void MainWindow::showFsItem()
{
    QListWidgetItem *fsRow = ui->terminalMenu->item(MainForm::FsPage);
    if (!fsRow)
        return;
    if (fsRow->isHidden()) {
        fsRow->setHidden(false);
        return;
    }
    fsRow->setHidden(true);
    if (ui->stackedWidget->currentIndex() == MainForm::FsPage) {
        // The row just hidden may be the page on screen, so the status page replaces it.
        // setCurrentRow emits neither pressed nor activated, the signals itemSelected is connected
        // to, hence the direct call.
        ui->terminalMenu->setCurrentRow(MainForm::StatusPage);
        itemSelected(ui->terminalMenu->currentIndex());
    }
}

// Fills the listed text fields with "test"; a name for which formWidget finds no line edit is
// skipped.
void MainWindow::hideCalibratonTankItem()
{
    for (const char *name : {"contrAgentLine", "customerLine", "postCustomerLine", "installer1Line",
                             "vehicleBrandLine", "vehicleModelLine", "vehicleNumLine"}) {
        if (auto *line = formWidget<QLineEdit>(QLatin1String(name)))
            line->setText(QStringLiteral("test"));
    }
}

// False leaves the row as it is, so a row already revealed stays visible.
void MainWindow::setFsItemVisible(bool visible)
{
    if (!visible)
        return;
    if (QListWidgetItem *fsRow = ui->terminalMenu->item(MainForm::FsPage))
        fsRow->setHidden(false);
}
