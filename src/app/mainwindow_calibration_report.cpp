// The reports of a tank calibration: the passport PDF and the CSV files,
// written into the reports folder when a run finishes and on request from
// the report page.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "startup.h"

#include "calibration/calibrationlog.h"
#include "calibration/calibrationreport.h"
#include "calibration/calibrationrun.h"
#include "calibration/csvexport.h"
#include "calibration/passport.h"
#include "calibration/reportfiles.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/filewrite.h"

#include <QDateTime>
#include <QDebug>

namespace {
// The file in `folder`, or, without a folder, where the operator chooses.
QString targetPath(QWidget *parent, const QString &folder, const QString &name, const QString &caption,
                   const QString &filter)
{
    // The name is appended to the folder as it stands, so a folder passed in must already end with
    // a separator. In the dialog case the same name is only the suggestion, and callers take an
    // empty result as a cancelled save.
    return folder.isEmpty() ? Platform::getSaveFileName(parent, caption, name, filter) : folder + name;
}
} // namespace

// Builds a fresh snapshot on each call: the measured data come from the run, the rest from the
// window and the program. The run object is dereferenced unchecked, so it must exist before any
// report is asked for.
CalibrationReport MainWindow::calibrationReport() const
{
    CalibrationReport report = CalibrationReport::fromRun(*calibration);
    report.trackerSerial = ui->snLabel->text();
    // Only the paths are set here; no picture is drawn. The names carry neither customer nor
    // stamp, so every report refers to the same two files.
    report.plot1Path = ReportFiles::reportsFolder() + QStringLiteral("plot.png");
    report.plot2Path = ReportFiles::reportsFolder() + QStringLiteral("plot_t2.png");
    report.programVersion = configuratorVersion();
    report.buildDate = buildDate();
    return report;
}

// The result is dropped because a failed write has already been shown to the operator.
void MainWindow::createCalibrationReport(QString savePdfPath)
{
    writeCalibrationPassport(savePdfPath, Platform::localNow());
}

void MainWindow::createCsvFiles(QString saveCsvPath)
{
    writeCalibrationCsvFiles(saveCsvPath, Platform::localNow());
}

// Returns false only for a failed write; a cancelled dialog counts as true, since nothing went
// wrong.
bool MainWindow::writeCalibrationPassport(const QString &folder, const QDateTime &stamp)
{
    const CalibrationReport report = calibrationReport();
    // The empty second argument stands where the CSV files pass their sensor word: there is one
    // passport for the whole run.
    const QString name = ReportFiles::fileName(report.setup.customer, QString(), stamp, QStringLiteral(".pdf"));
    const QString path =
        targetPath(this, folder, name, tr("Сохранить паспорт тарировки"), QStringLiteral("PDF Files (*.pdf)"));
    if (path.isEmpty())
        return true;   // the operator chose not to save
    QString error;
    if (!Passport::printPdf(Passport::html(report), path, &error)) {
        qCWarning(lcCalibration).noquote() << "Cannot write the calibration passport" << path << error;
        Platform::warning(this, tr("Ошибка"),
                          tr("Не удалось сохранить паспорт тарировки:\n%1\nПричина: %2").arg(path, error));
        return false;
    }
    qCDebug(lcCalibration).noquote() << "Calibration passport written:" << path;
    if (ui->openPdfAfterSave->isChecked())
        Platform::openUrl(QUrl::fromLocalFile(path));
    return true;
}

// Handles each file on its own: without a folder the operator gets one dialog per file, and a
// cancel or failure skips just that one. With three files, the first cancelled, the second failing
// and the third saved, the result is false and the third file stays on disk.
bool MainWindow::writeCalibrationCsvFiles(const QString &folder, const QDateTime &stamp)
{
    const CalibrationReport report = calibrationReport();
    bool written = true;
    for (const CsvExport::CsvFile &file : CsvExport::files(report)) {
        const QString name = ReportFiles::fileName(report.setup.customer, file.sensorWord, stamp, QStringLiteral(".csv"));
        const QString path = targetPath(this, folder, name, tr("Сохранить CSV"), QStringLiteral("CSV Files (*.csv)"));
        if (path.isEmpty())
            continue;
        QString error;
        if (!ReportFiles::writeAtomically(path, file.bytes, &error)) {
            qCWarning(lcCalibration).noquote() << "Cannot write the calibration CSV file" << path << error;
            Platform::warning(this, tr("Ошибка"),
                              tr("Не удалось сохранить файл CSV:\n%1\nПричина: %2").arg(path, error));
            written = false;
            continue;
        }
        qCDebug(lcCalibration).noquote() << "Calibration CSV file written:" << path;
    }
    return written;
}

void MainWindow::writeFinishedCalibrationReports()
{
    // One stamp names the whole set. The set is made in memory and written as
    // one: a file that cannot be written leaves none of the others behind.
    const QDateTime stamp = Platform::localNow();
    const QString folder = ReportFiles::reportsFolder();
    const CalibrationReport report = calibrationReport();
    const QString pdfPath =
        folder + ReportFiles::fileName(report.setup.customer, QString(), stamp, QStringLiteral(".pdf"));
    // Preset to the passport because an empty PDF skips the write call below, and the warning
    // still needs a path to name.
    QString failed = pdfPath;
    QString error;
    // The passport must stay first in the set: the check below looks at the first entry to learn
    // whether the PDF was made.
    QVector<Platform::WholeFile> set{{pdfPath, Passport::pdf(Passport::html(report), &error)}};
    for (const CsvExport::CsvFile &file : CsvExport::files(report))
        set.append({folder + ReportFiles::fileName(report.setup.customer, file.sensorWord, stamp,
                                                   QStringLiteral(".csv")),
                    file.bytes});
    // The empty-PDF test comes first and short-circuits, so when the passport could not be
    // rendered no CSV file is written either.
    calibrationReportsWritten = !set.constFirst().bytes.isEmpty() && Platform::writeWholeFiles(set, &failed, &error);
    if (!calibrationReportsWritten) {
        qCWarning(lcCalibration).noquote() << "Calibration reports not written:" << failed << error;
        Platform::warning(this, tr("Ошибка"),
                          tr("Файлы отчёта тарировки не сохранены. Не удалось записать файл:\n%1\nПричина: %2")
                              .arg(failed, error));
    } else {
        for (const Platform::WholeFile &file : qAsConst(set))
            qCDebug(lcCalibration).noquote() << "Calibration report written:" << file.path;
        if (ui->openPdfAfterSave->isChecked())
            Platform::openUrl(QUrl::fromLocalFile(pdfPath));
    }
    // Runs after success and failure alike, and must follow the assignment of the flag it reads.
    showCalibrationOutcome();
}

// Takes the outcome from the stored flag, not from an argument, so the text can be set again at
// any time. Later exports by button leave the flag, and so this message, unchanged.
void MainWindow::showCalibrationOutcome()
{
    ui->endCalibrationMsg->setText(calibrationReportsWritten
                                       ? tr("Поздравляем! Процедура тарировки успешно завершена.")
                                       : tr("Тарировка завершена, но файлы отчёта не удалось сохранить. "
                                            "Выгрузите паспорт и CSV кнопками ниже."));
}

void MainWindow::on_exportPdfButton_clicked()
{
    // The empty folder is what brings up the save dialog.
    createCalibrationReport(QString());
}

void MainWindow::on_exportCsvButton_clicked()
{
    createCsvFiles(QString());
}
