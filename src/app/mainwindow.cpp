#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "startup.h"

#include "app/form/mainform.h"

#include "app/settings/settingsform.h"
#include "config/configdocuments.h"
#include "config/db_worker.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDebug>
#include <QListWidget>
#include <QPushButton>
#include <QSignalMapper>
#include <QTableWidget>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint), ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    dragEnabled = true;

    qDebug() << "\n-----------------Configurator started-----------------\n";
    qDebug() << "Version: " << qPrintable(configuratorVersion()) << " build date: " << qPrintable(buildDate());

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

    devId = QString(QChar(0x00FF));
    pinSimNum = -1;
    ui->terminalEdit->document()->setMaximumBlockCount(10000);

    settingsForm = new SettingsForm(this);
    autoRefreshAtStart = settingsForm->statusSurvey;

    currentFwVersion = QStringLiteral("255.255.255");
    statusCalc = nullptr;
    selectDeviceForm = nullptr;

    clearLabels();
    setInputValidations();

    if (QListWidgetItem *fsRow = ui->terminalMenu->item(MainForm::FsPage))
        fsRow->setHidden(true);
    calibrationMenuOpen = false;
    calibrationActive = false;
    ui->stackedWidget->setFrameShape(QFrame::NoFrame);

    ui->globalStatusPict->setPixmap(QPixmap(QStringLiteral(":pict/svg/gray.svg")));
    ui->globalStatusText->setMinimumWidth(300);
    ui->globalStatusText->setText(tr("Ожидание подключения терминала"));
    ui->progressBar->setRange(0, 1000);

    fillPresetCombos();

    connect(this, SIGNAL(getStatusBits()), dbWorker, SLOT(getStatusBits()));
    statusBitTexts = emit getStatusBits();

    createDeviceLink();

    statusPollTimer = new QTimer(this);
    enumerateTimer = new QTimer(this);
    enumerateTimer->setSingleShot(true);
    rebootTimer = new QTimer(this);
    documents = new ConfigDocuments(this);
    configDoc = documents->configDoc();
    changesDoc = documents->changesDoc();
    xmlBuffer = new QBuffer(this);
    paramMapper = new QSignalMapper(this);

    connectDeviceLink();
    connectForm();
    connectTimers();

    ui->changePasspushButton->setEnabled(false);
    ui->pcFs_view->setColumnHidden(2, true);
    ui->pcFs_view->setColumnHidden(3, true);
    ui->pcFs_view->setColumnWidth(0, 270);
    ui->pcFs_view->setColumnWidth(1, 54);
    devPathParts = QStringList{QStringLiteral("/")};
    devCurrentPath = QStringLiteral("/");
    ui->deviceFs->setContextMenuPolicy(Qt::CustomContextMenu);
    authenticationRequested = false;
    ui->stackedWidget->setCurrentIndex(MainForm::StatusPage);
    createToolButtons();
    connect(paramMapper, SIGNAL(mapped(int)), this, SLOT(changeConfig(int)));

    // The first device search runs once the event loop is running.
    enumerateTimer->start(100);

    connectUpdateClient();
    calibrationTimer = new QTimer(this);
    connectCalibration();
}

MainWindow::~MainWindow()
{
    if (started)
        saveCommandHistory();
    destroyDeviceLink();
    delete documents;
    documents = nullptr;
    configDoc = nullptr;
    changesDoc = nullptr;
    delete ui;
    ui = nullptr;
    qDebug() << "\n-----------------Configurator closed.-----------------\n";
    emit deleteDebugLog();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    emit closeDebugLog();
    emit fsLogout();
    event->accept();
}

void MainWindow::on_closeMainWindow_clicked()
{
    if (documents && documents->hasPendingChanges() && globalState == 2) {
        const QMessageBox::StandardButton answer = Platform::question(
            this, tr("Предупреждение"),
            tr("Имеются не записанные в терминал изменения.\nЗаписать изменения в терминал?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            if (statusPollTimer->isActive())
                statusPollTimer->stop();
            if (!xmlBuffer->open(QIODevice::ReadWrite))
                return;
            xmlBuffer->buffer().clear();
            QTextStream stream(xmlBuffer);
            stream.setCodec("UTF-8");
            stream << documents->changesText();
            stream.flush();
            documents->clearChanges();
            xmlBuffer->close();
            // The program ends when the tracker reboots after this write.
            quitAfterWrite = true;
            emit startWriteConfiguration(xmlBuffer);
            return;
        }
        if (answer == QMessageBox::No)
            QApplication::closeAllWindows();
        return;
    }
    QApplication::closeAllWindows();
}

void MainWindow::on_minimizeButton_clicked()
{
    showMinimized();
}
