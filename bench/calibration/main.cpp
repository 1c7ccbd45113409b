// Measures the tank calibration's two costs the operator feels:
//  - the passport of a 100-row calibration, from its HTML to a finished PDF
//    file (median of several prints), against a goal of 1 s;
//  - one more row during a run: the row written, the table and plot on the
//    calibration page updated and the wizard's confirmation shown, in the
//    real main window, as the table grows to 1000 rows. The median of the
//    last 100 rows is held against one frame (16 ms), so the run stays
//    responsive however long it gets.
//
//   bench_calibration [passport prints, default 5] [PDF path to keep the last passport]
#include "benchfigures.h"

#include "app/mainwindow.h"
#include "calibration/calibrationreport.h"
#include "calibration/calibrationrun.h"
#include "calibration/calibrationview.h"
#include "calibration/passport.h"
#include "platform/appdir.h"
#include "platform/desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <qcustomplot.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr double kPassportGoalMs = 1000.0;
constexpr double kRowGoalMs = 16.0;
constexpr int kPassportRows = 100;
constexpr int kRunRows = 1000;

CalibrationReport passportReport(const QString &folder)
{
    CalibrationReport r;
    CustomerData &c = r.setup.customer;
    c.contrAgent = QStringLiteral("ООО Ромашка");
    c.customer = QStringLiteral("Иванов И.И.");
    c.postCustomer = QStringLiteral("Главный механик");
    c.installer1 = QStringLiteral("Петров");
    c.vehicleBrand = QStringLiteral("КАМАЗ");
    c.vehicleModel = QStringLiteral("5490");
    c.vehicleNum = QStringLiteral("А123ВС77");
    r.setup.tank1Volume = QStringLiteral("1000");
    r.setup.fls1 = {0, QStringLiteral("LLS0"), QStringLiteral("LLS 30160"), QStringLiteral("FLS-111")};
    r.startDate = QStringLiteral("14.09.18");
    r.tank1StartTime = QStringLiteral("09:05:07");
    r.tank1EndTime = QStringLiteral("11:30:00");
    r.latitude = QStringLiteral("55.7558");
    r.longitude = QStringLiteral("37.6173");
    r.fuelTemperature = QStringLiteral("21");
    r.trackerSerial = QStringLiteral("AVL00012345");
    r.programVersion = QStringLiteral("1.3.5");
    r.buildDate = QStringLiteral("Sep 14 2018");
    r.table1.setHeaders(CalibrationTable::tank1Headers());
    QVector<double> keys, values;
    for (int i = 0; i < kPassportRows; ++i) {
        r.table1.insertRow(i, {QString::number(i * 10), i ? QStringLiteral("10") : QStringLiteral("0"),
                               QString::number(100 + i * 9), QStringLiteral("-"), QStringLiteral("-"),
                               QStringLiteral("01:%1").arg(i % 60, 2, 10, QLatin1Char('0')), QStringLiteral("00:31")});
        keys << i;
        values << 100 + i * 9;
    }
    // The plot picture the passport shows, as a run leaves it.
    QCustomPlot plot;
    plot.resize(291, 306);
    CalibrationView::preparePlot(&plot, false, kPassportRows, 1023);
    CalibrationView::showPoints(&plot, 0, keys, values);
    plot.replot();
    r.plot1Path = folder + QStringLiteral("/plot.png");
    CalibrationView::savePlotPng(&plot, r.plot1Path);
    return r;
}

template<class T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orvo.calibration.debug=false"));
    const int prints = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString keepPdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir dir;
    if (!QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir.filePath(QStringLiteral("devices.db")))) {
        std::fprintf(stderr, "no device catalogue at %s\n", ORVO_FIXTURE_DB);
        return 1;
    }
    Platform::setApplicationDirOverride(dir.path());
    Platform::setMessageBoxHandler([](QMessageBox &box) {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(box.text()));
        return int(QMessageBox::Yes);
    });
    Platform::setBeepHandler([](int, int) {});

    // The passport.
    const CalibrationReport report = passportReport(dir.path());
    std::vector<double> printMs;
    const QString pdf = keepPdf.isEmpty() ? dir.filePath(QStringLiteral("passport.pdf")) : keepPdf;
    for (int i = 0; i < prints; ++i) {
        QElapsedTimer t;
        t.start();
        QString error;
        if (!Passport::printPdf(Passport::html(report), pdf, &error)) {
            std::fprintf(stderr, "the passport could not be written: %s\n", qPrintable(error));
            return 1;
        }
        printMs.push_back(t.nsecsElapsed() / 1.0e6);
    }
    const double passport = BenchFigures::median(printMs);

    // Rows of a run in the main window.
    auto window = std::make_unique<MainWindow>();
    window->show();
    // The first device search finds no tracker and shows the status page;
    // the run starts after it, so the calibration page stays on screen.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    child<QLabel>(window.get(), "lat_lbl")->setText(QStringLiteral("55.7558"));
    child<QLabel>(window.get(), "lon_lbl")->setText(QStringLiteral("37.6173"));
    child<QLineEdit>(window.get(), "volTank1Line")->setText(QStringLiteral("10000"));
    auto *source = child<QComboBox>(window.get(), "fls1Source");
    source->addItem(QStringLiteral("LLS0 (адр: 1)"), 0);
    source->setCurrentIndex(1);
    child<QComboBox>(window.get(), "fls1Model")->setEditText(QStringLiteral("LLS 30160"));
    child<QLineEdit>(window.get(), "fls1SnLine")->setText(QStringLiteral("FLS-111"));
    child<QAbstractButton>(window.get(), "goToTankCalibrationPage")->click();
    auto *run = window->findChild<CalibrationRun *>();
    if (!run || !run->isActive()) {
        std::fprintf(stderr, "the calibration run did not start\n");
        return 1;
    }
    std::vector<double> lastRowsMs;
    double firstRowsMs = 0;
    for (int i = 0; i < kRunRows; ++i) {
        QElapsedTimer t;
        t.start();
        run->confirmCalibration(i);
        QCoreApplication::processEvents();
        const double ms = t.nsecsElapsed() / 1.0e6;
        if (i < 100)
            firstRowsMs += ms / 100;
        if (i >= kRunRows - 100)
            lastRowsMs.push_back(ms);
    }
    const double lastRows = BenchFigures::median(lastRowsMs);
    const bool onScreen = child<QTableWidget>(window.get(), "tank1CalibrationTable")->isVisible();

    std::printf("tank calibration%s\n", onScreen ? "" : " (the table was not on screen)");
    std::printf("  passport, %d rows, HTML to PDF   %.1f ms (median of %d)   / goal %.0f ms = %.3f\n", kPassportRows,
                passport, prints, kPassportGoalMs, passport / kPassportGoalMs);
    std::printf("  one more row at rows 1-100        %.2f ms (mean)\n", firstRowsMs);
    std::printf("  one more row at rows 900-1000     %.2f ms (median)   / goal %.0f ms = %.3f\n", lastRows, kRowGoalMs,
                lastRows / kRowGoalMs);
    window.reset();
    Platform::setApplicationDirOverride(QString());
    return 0;
}
