#pragma once
// The main window set up for tank calibration tests: a temporary program
// folder, message boxes, file dialogs and the beep answered by the test,
// the calibration pages filled like an installer does, and fuel readings
// handed to the run the way the live status poll hands them.
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "app/statuspoller.h"
#include "calibration/calibrationrun.h"
#include "calibration/csvexport.h"
#include "calibration/waitnextcalibrationform.h"
#include "device/devicerecords.h"
#include "pdftext.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/timerscale.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <qcustomplot.h>

struct ShownBox
{
    QString title;
    QString text;
};

class CalibrationWindow
{
public:
    QTemporaryDir dir;
    QList<ShownBox> boxes;
    QList<int> answers;              // message box answers in order; Yes when empty
    QStringList dialogAnswers;       // save dialogs' paths in order; cancelled when empty
    QList<QUrl> opened;
    int beeps = 0;
    std::unique_ptr<MainWindow> window;

    CalibrationWindow()
    {
        QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir.filePath(QStringLiteral("devices.db")));
        Platform::setApplicationDirOverride(dir.path());
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append({box.windowTitle(), box.text()});
            return answers.isEmpty() ? int(QMessageBox::Yes) : answers.takeFirst();
        });
        Platform::setFileDialogHandler([this](const Platform::FileDialogRequest &) {
            return dialogAnswers.isEmpty() ? QString() : dialogAnswers.takeFirst();
        });
        Platform::setUrlOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        Platform::setBeepHandler([this](int, int) { ++beeps; });
        Platform::setTimerScale(0.002);
    }
    ~CalibrationWindow()
    {
        window.reset();
        Platform::setTimerScale(1.0);
        Platform::setBeepHandler(nullptr);
        Platform::setUrlOpener(nullptr);
        Platform::setFileDialogHandler(nullptr);
        Platform::setMessageBoxHandler(nullptr);
        Platform::setApplicationDirOverride(QString());
    }

    template<class T>
    T *w(const char *name) const
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qWarning("no widget %s", name);
        return widget;
    }
    CalibrationRun *run() const { return window->findChild<CalibrationRun *>(); }
    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    StatusPoller *poller() const { return window->findChild<StatusPoller *>(); }
    WaitNextCalibrationForm *wizard() const
    {
        for (auto *form : window->findChildren<WaitNextCalibrationForm *>()) {
            if (form->isVisible())
                return form;
        }
        return nullptr;
    }
    QTimer *tick() const { return run()->timer(); }
    QString page() const { return w<QStackedWidget>("stackedWidget")->currentWidget()->objectName(); }
    QString reports() const { return dir.filePath(QStringLiteral("calibration_reports")); }
    bool sawBox(const QString &text) const
    {
        for (const ShownBox &b : boxes) {
            if (b.text == text)
                return true;
        }
        return false;
    }
    void click(const char *name) const { w<QAbstractButton>(name)->click(); }

    // Without a tracker the window reports "disconnected" once after its start.
    bool open()
    {
        window.reset(new MainWindow);
        window->buildAllPages();
        window->show();
        QSignalSpy handled(state(), &DeviceStateController::stateHandled);
        return handled.wait(10000);
    }

    // The window in another language, as the about box switches it; the
    // English translation is put beside the program the first time.
    bool switchLanguage(const QString &code)
    {
        const QString qm = dir.filePath(QStringLiteral("translations/en.qm"));
        if (!QFile::exists(qm)
            && (!QDir(dir.path()).mkpath(QStringLiteral("translations"))
                || !QFile::copy(QStringLiteral(ORVO_TRANSLATIONS_DIR "/en.qm"), qm)))
            return false;
        return QMetaObject::invokeMethod(window.get(), "changeLanguage", Q_ARG(QString, code));
    }

    // Row 8, the customer page filled by its shortcut, on to the tank page.
    void toTankPage()
    {
        auto *menu = w<QListWidget>("terminalMenu");
        QMetaObject::invokeMethod(window.get(), "itemSelected", Q_ARG(QModelIndex, menu->model()->index(8, 0)));
        QMetaObject::invokeMethod(window.get(), "hideCalibratonTankItem");
        click("gotoTankCalibrationPage");
    }

    // The tank page of a mode, its sensors on fuel records 0 and 1, and the
    // tracker's position, time and temperature in the status strip.
    void fillTankPage(TankMode mode, const QString &tank1 = QStringLiteral("200"),
                      const QString &tank2 = QStringLiteral("100"))
    {
        for (const char *name : {"fls1Source", "fls2Source"}) {
            auto *source = w<QComboBox>(name);
            source->addItem(QStringLiteral("LLS0 (адр: 1)"), 0);
            source->addItem(QStringLiteral("LLS1 (адр: 2)"), 1);
        }
        w<QComboBox>("fls1Source")->setCurrentIndex(1);
        w<QComboBox>("fls2Source")->setCurrentIndex(2);
        w<QComboBox>("fls1Model")->setEditText(QStringLiteral("LLS 30160"));
        w<QComboBox>("fls2Model")->setEditText(QStringLiteral("LLS 20160"));
        w<QLineEdit>("fls1SnLine")->setText(QStringLiteral("FLS-111"));
        w<QLineEdit>("fls2SnLine")->setText(QStringLiteral("FLS-222"));
        w<QLineEdit>("volTank1Line")->setText(tank1);
        if (mode != TankMode::OneTankOneSensor && !w<QCheckBox>("useFls2")->isChecked())
            click("useFls2");
        if ((mode == TankMode::CommunicatingTanks || mode == TankMode::IndependentTanks)
            && !w<QCheckBox>("useTank2")->isChecked()) {
            click("useTank2");
            w<QLineEdit>("volTank2Line")->setText(tank2);
        }
        if (mode == TankMode::CommunicatingTanks)
            click("communicatingTanks");
        w<QLabel>("lat_lbl")->setText(QStringLiteral("55.7558"));
        w<QLabel>("lon_lbl")->setText(QStringLiteral("37.6173"));
        w<QLabel>("date_lbl")->setText(QStringLiteral("14.09.18"));
        w<QLabel>("time_lbl")->setText(QStringLiteral("09:05:07"));
        w<QLabel>("dut0_temp")->setText(QStringLiteral("21"));
    }

    // A fresh window with a run of the mode started.
    bool startRun(TankMode mode)
    {
        if (!open())
            return false;
        toTankPage();
        fillTankPage(mode);
        click("goToTankCalibrationPage");
        return run()->isActive();
    }

    // One fuel answer of two sensor records, as the poll hands it on.
    void reading(const QString &level1, const QString &level2 = QStringLiteral("0")) const
    {
        emit poller()->calibrationReadings({{level1, QStringLiteral("22")}, {level2, QStringLiteral("23")}});
    }
    void readings(int count, int level1, int level2 = 0) const
    {
        for (int i = 0; i < count; ++i)
            reading(QString::number(level1), QString::number(level2));
    }
    int rows() const { return run()->currentTable().rowCount(); }
};

// A step of the run, waited for by its states: readings at new levels until
// a tick has seen them unsettled, then a full window of them until the row
// is written; the wizard's continue goes on with the next spill.
#define CALIBRATION_STEP(fixture, level1, level2)                                                            \
    do {                                                                                                     \
        const int rowsBefore = (fixture).rows();                                                             \
        (fixture).readings(1, (level1), (level2));                                                           \
        QTRY_COMPARE_WITH_TIMEOUT((fixture).run()->stableSeconds(), 1, 20000);                               \
        (fixture).readings(kReadingWindow, (level1), (level2));                                              \
        QTRY_COMPARE_WITH_TIMEOUT((fixture).rows(), rowsBefore + 1, 20000);                                  \
    } while (false)

#define CALIBRATION_CONTINUE(fixture)                                                                        \
    do {                                                                                                     \
        QVERIFY((fixture).wizard());                                                                         \
        (fixture).wizard()->findChild<QPushButton *>("nextButton")->click();                                 \
        QVERIFY((fixture).tick()->isActive());                                                               \
    } while (false)
