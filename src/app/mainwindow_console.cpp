// The console page: the exchange with the tracker, typed commands, saving the
// console text or a raw record of the exchange, the tracker's debug output
// and the RS-to-USB mode.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/applog.h"
#include "app/devicesession.h"
#include "app/devicestatecontroller.h"
#include "config/db_worker.h"
#include "device/commands.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "dialogs/debugform.h"
#include "platform/desktop.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QListWidget>
#include <QSaveFile>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextCodec>
#include <QTextEdit>
#include <QTextDocument>
#include <QTextStream>
#include <QTimer>

namespace {
const int kHistoryItems = 20;
const int kConsoleRow = 19;
const int kConsoleBlocks = 10000;   // the console keeps this many lines
const int kConsoleFlushMs = 1000;

QString stampedName(const char *stem)
{
    return QLatin1String(stem) + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy_hh-mm"))
           + QStringLiteral(".log");
}
} // namespace

void MainWindow::printToTerminal(QString html)
{
    if (ui->terminalEdit->isVisible()) {
        flushConsole();
        ConsoleText::appendLine(ui->terminalEdit, html);
        return;
    }
    // A console nobody sees takes its lines together, at most once a second,
    // and does not lay them out until it is shown.
    pendingConsoleLines.append(html);
    if (pendingConsoleLines.size() > kConsoleBlocks)
        pendingConsoleLines.removeFirst();
    if (!consoleFlushTimer->isActive())
        consoleFlushTimer->start();
}

void MainWindow::flushConsole()
{
    consoleFlushTimer->stop();
    QTextEdit *console = ui->terminalEdit;
    flushingConsole = true;
    if (console->isVisible())
        consoleLayoutHold.resume(console);
    else if (!pendingConsoleLines.isEmpty())
        consoleLayoutHold.hold(console);
    flushingConsole = false;
    if (pendingConsoleLines.isEmpty())
        return;
    QScrollBar *bar = console->verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum();
    flushingConsole = true;
    // Each line goes in as append() puts it; the document lays them out once.
    QTextCursor batch(console->document());
    batch.beginEditBlock();
    for (const QString &line : qAsConst(pendingConsoleLines))
        ConsoleText::appendLine(console, line);
    batch.endEditBlock();
    flushingConsole = false;
    pendingConsoleLines.clear();
    if (atBottom)
        bar->setValue(bar->maximum());
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Shown by its page or by the window: the console lays its text out.
    // (The type first: the form is gone while the window's pages are deleted.)
    if (event->type() == QEvent::Show && watched == ui->terminalEdit)
        flushConsole();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::createConsoleFlush()
{
    consoleFlushTimer = new QTimer(this);
    consoleFlushTimer->setSingleShot(true);
    consoleFlushTimer->setInterval(kConsoleFlushMs);
    connect(consoleFlushTimer, &QTimer::timeout, this, &MainWindow::flushConsole);
    ui->terminalEdit->installEventFilter(this);
    // The console shows every line the moment it is shown.
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, [this](int page) {
        if (page == kConsoleRow)
            flushConsole();
    });
    // Emptied or replaced while lines waited: those lines went with the rest.
    QTextDocument *document = ui->terminalEdit->document();
    consoleLength = document->characterCount();
    connect(document, &QTextDocument::contentsChange, this, [this, document](int from, int removed, int) {
        if (!flushingConsole && from == 0 && removed >= consoleLength - 1)
            pendingConsoleLines.clear();
        consoleLength = document->characterCount();
    });
}

void MainWindow::on_sendCommand_clicked()
{
    const QString command = ui->cmdLine->currentText();
    if (command.isEmpty())
        return;
    // Room for the next line the combo box inserts at the top.
    if (ui->cmdLine->count() == kHistoryItems)
        ui->cmdLine->removeItem(kHistoryItems - 1);
    emit sendTerminalCommand(command);
    if (!keptInHistory(command)) {
        // The combo box took the line on Enter; a secret or a refused command
        // leaves the screen and the history.
        int i;
        while ((i = ui->cmdLine->findText(command, Qt::MatchExactly | Qt::MatchCaseSensitive)) >= 0)
            ui->cmdLine->removeItem(i);
        ui->cmdLine->setEditText(QString());
    }
}

// Neither a secret nor a command the link refused (it never reached the
// tracker, and a line break in it would split the history file's lines).
bool MainWindow::keptInHistory(const QString &command)
{
    return Commands::masked(command) == command && Commands::refusalReason(command).isEmpty();
}

void MainWindow::saveConsoleLog()
{
    const QString path = Platform::getSaveFileName(this, tr("Сохранить лог"), stampedName("console_log_"),
                                                   QStringLiteral("LOG Files (*.log)"));
    if (path.isEmpty())
        return;
    flushConsole();
    // A file that cannot be written in full is not left half written.
    QSaveFile file(path);
    bool saved = file.open(QIODevice::WriteOnly);
    if (saved) {
        QTextStream stream(&file);
        stream.setCodec(QTextCodec::codecForLocale());
        stream << ui->terminalEdit->toPlainText();
        stream.flush();
        // commit() alone misses a failure of its own last flush.
        saved = stream.status() == QTextStream::Ok && file.flush() && file.commit();
    }
    if (!saved) {
        qCWarning(lcApp).noquote() << "Console not saved to" << path << file.errorString();
        Platform::critical(this, tr("Ошибка"), tr("Ошибка сохранения файла"));
    }
}

void MainWindow::saveConsoleBinLog()
{
    if (!saveConsoleBinLogAction->isChecked()) {
        deviceInterface->stopWriteBinLogFile();
        return;
    }
    const QString path = Platform::getSaveFileName(this, tr("Сохранить бинарный лог"),
                                                   stampedName("console_bin_log_"),
                                                   QStringLiteral("LOG Files (*.log)"));
    if (path.isEmpty()) {
        saveConsoleBinLogAction->setChecked(false);
        Platform::critical(this, tr("Ошибка"), tr("Ошибка создания файла"));
        return;
    }
    deviceInterface->startWriteBinLogFile(path);
}

void MainWindow::exchangeLogFailed(QString path, QString reason)
{
    // The link has closed the file; the check mark must not claim otherwise.
    qCWarning(lcApp).noquote() << "Exchange log stopped:" << path << reason;
    saveConsoleBinLogAction->setChecked(false);
    Platform::critical(this, tr("Ошибка"), tr("Ошибка записи файла") + QLatin1Char('\n') + path);
}

void MainWindow::on_debugModeButton_clicked()
{
    if (deviceInterface->isRemote()) {
        Platform::information(this, tr("Режим отладки"),
                              tr("Режим отладки не доступен в режиме удаленного конфигурирования!"));
        return;
    }
    debugForm = new DebugForm(this);
    // The catalogue's lists with their texts in the user's language.
    connect(
        debugForm, &DebugForm::getElementFormFromDb, this,
        [this](const QString &name) {
            QStringList items = dbWorker->getFormElements(name);
            for (QString &item : items)
                item = DB_Worker::translatedItem(item);
            return items;
        },
        Qt::DirectConnection);
    connect(debugForm, &DebugForm::sendCmd, deviceInterface, &DeviceInterface::activateDebugMode);
    connect(debugForm, &DebugForm::setTerminalDebugMode, this, &MainWindow::setTerminalDebugMode);
    debugForm->fillComboBoxes();
    debugForm->show();
}

void MainWindow::on_rsToUsbButton_clicked()
{
    const QString source = ui->rsSourseComboBox->currentText();
    const QString title = source + tr(" в USB");
    if (deviceInterface->isRemote()) {
        Platform::warning(this, title,
                          tr("Режим преобразователя интерыейсов\nнедоступен в режиме удаленного конфигурированя."));
        return;
    }
    QMessageBox convert(QMessageBox::Question, title,
                        tr("После переключения в режим преобразователя интерфейса,\nфункционал конфигуратора "
                           "станет недоступным до перезагрузки\nтерминала или переподключения USB кабеля.\n"
                           "Переключить терминал в режим преобразователя интерфейса ")
                            + source + tr(" в USB?"),
                        QMessageBox::Yes | QMessageBox::Cancel, this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    if (Platform::execMessageBox(convert) != QMessageBox::Yes)
        return;
    session->waitEndReadStatus();
    emit sendTerminalCommand(QStringLiteral("RS2USB %1,%2")
                                 .arg(ui->rsSourseComboBox->currentIndex())
                                 .arg(ui->rsSpeedComboBox->currentText().toInt()));
    QMessageBox keepPort(QMessageBox::Question, title,
                         tr("Оставить открытым порт терминала для работы через консоль конфигуратора?"),
                         QMessageBox::Yes | QMessageBox::No, this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    const int answer = Platform::execMessageBox(keepPort);
    if (answer == QMessageBox::Yes) {
        session->portLeftToConsole();
        ui->terminalMenu->setCurrentRow(kConsoleRow);
        itemSelected(ui->terminalMenu->currentIndex());
    } else if (answer == QMessageBox::No) {
        deviceInterface->closePort();
    }
}
