#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "loghandler.h"
#include "startup.h"

#include "app/form/formpictures.h"
#include "app/form/mainform.h"

#include "app/applog.h"
#include "app/configactions.h"
#include "app/devicesession.h"
#include "app/devicestatecontroller.h"
#include "app/progressdisplay.h"
#include "app/settings/settingsform.h"
#include "app/statuspoller.h"
#include "config/configdocuments.h"
#include "config/db_worker.h"
#include "config/formbinding.h"
#include "config/parametertable.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "dialogs/statuscalc.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QDebug>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QTimer>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint), ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    holdHiddenPages();
    MainForm::applyStyleSheet(this);
    MainForm::polishNavigationScrollBar(ui->terminalMenu);
    MainForm::setNavigationPictures(ui->terminalMenu);
    dragEnabled = true;

    qCDebug(lcApp) << "\n-----------------Configurator started-----------------\n";
    qCDebug(lcApp) << "Version: " << qPrintable(configuratorVersion()) << " build date: " << qPrintable(buildDate());

    loadLanguageSetting();
    loadTranslation();
    loadCalibrationSettings();

    if (!openCatalogue()) {
        started = false;
        return;
    }

    loadCommandHistory();
    cmdCompleter = new QCompleter(ui->cmdLine->model(), this);
    cmdCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    ui->cmdLine->setEditable(true);
    ui->cmdLine->setCompleter(cmdCompleter);
    ui->terminalEdit->document()->setMaximumBlockCount(10000);
    createConsoleFlush();

    settingsForm = new SettingsForm(this);
    autoRefreshAtStart = settingsForm->statusSurvey;

    createParts();
    // Messages about configuration values name the page and the field's caption.
    ParameterTable::setFieldNamer([this](const QString &tag, const QString &attribute) {
        return shownField(tag, attribute);
    });
    clearLabels();
    setInputValidations();

    if (QListWidgetItem *fsRow = ui->terminalMenu->item(MainForm::FsPage))
        fsRow->setHidden(true);
    calibrationMenuOpen = false;
    ui->stackedWidget->setFrameShape(QFrame::NoFrame);

    ui->globalStatusPict->setPixmap(QPixmap(QStringLiteral(":/pict/raster/gray.png")));
    // The status line keeps the form's width, which ends where the status dot begins.
    state->displayDeviceStatus(0, QT_TRANSLATE_NOOP("MainWindow", "Ожидание подключения терминала"));
    ui->progressBar->setRange(0, 1000);
    // The sheet gives the bar an opaque background and a square border, so it
    // paints every pixel of its own: a step of a read or write repaints the
    // bar alone, not the window, the frame and the status strip behind it.
    ProgressDisplay::paintAlone(ui->progressBar);

    statusBitTexts = dbWorker->getStatusBits();

    connectDeviceLink();
    connectForm();
    createCalibration();

    ui->changePasspushButton->setEnabled(false);
    ui->stackedWidget->setCurrentIndex(MainForm::StatusPage);
    createToolButtons();

    // A log that could not be written would otherwise go unnoticed.
    const QString logFailure = LogHandler::takeOpenFailure();
    if (!logFailure.isEmpty())
        Platform::warning(this, tr("Предупреждение"),
                          tr("Не удаётся записать файл журнала:") + QLatin1Char('\n') + logFailure);

    // The first device search runs once the event loop is running; a window
    // that is shown holds it back until its first frame is out.
    state->startEnumeration();
}

MainWindow::~MainWindow()
{
    if (started)
        saveCommandHistory();
    ParameterTable::setFieldNamer({});
    // The calculator reports its end to this window: it must go while the window is whole.
    delete statusCalc;
    // The parts go before the link they are connected to.
    delete actions;
    delete session;
    delete poller;
    delete state;
    delete binding;
    delete deviceInterface;
    delete ui;
    ui = nullptr;
    // Pages never shown are still outside the window's tree.
    qDeleteAll(heldPages);
    heldPages.clear();
    qCDebug(lcApp) << "\n-----------------Configurator closed.-----------------\n";
    emit deleteDebugLog();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A close from the system (not our own button) must not end a run unasked either.
    if (!calibrationCloseAgreed && !confirmCloseDuringCalibration()) {
        event->ignore();
        return;
    }
    emit closeDebugLog();
    emit fsLogout();
    event->accept();
}

void MainWindow::on_closeMainWindow_clicked()
{
    if (!confirmCloseDuringCalibration())
        return;
    if (documents && documents->hasPendingChanges() && state->globalState() == STATE_READY) {
        const QMessageBox::StandardButton answer = Platform::question(
            this, tr("Предупреждение"),
            tr("Имеются не записанные в терминал изменения.\nЗаписать изменения в терминал?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // On Yes the program ends when the tracker restarts after the write.
        if (answer == QMessageBox::Yes)
            actions->writeChangesAndQuit();
        else if (answer == QMessageBox::No)
            QApplication::closeAllWindows();
        return;
    }
    const int now = state->globalState();
    if (documents && documents->hasPendingChanges()
        && (now == STATE_NOT_RESPOND || now == STATE_READ_ERROR || now == STATE_WRITE_ERROR)) {
        // The tracker cannot take them now: closing loses them, so ask.
        const QMessageBox::StandardButton answer = Platform::question(
            this, tr("Закрытие конфигуратора"),
            tr("Имеются не записанные в терминал изменения.\nТерминал сейчас не может их принять. "
               "Закрыть конфигуратор без записи?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes)
            QApplication::closeAllWindows();
        return;
    }
    QApplication::closeAllWindows();
}

void MainWindow::on_minimizeButton_clicked()
{
    showMinimized();
}

QWidget *MainWindow::namedFormWidget(const QString &name) const
{
    return binding->namedWidget(name);
}

QLineEdit *MainWindow::formLine(const QString &name) const
{
    QWidget *widget = namedFormWidget(name);
    if (!widget)
        qCWarning(lcApp, "The main form has no widget %s", qPrintable(name));
    return qobject_cast<QLineEdit *>(widget);
}
