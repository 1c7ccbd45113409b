#pragma once
#include <QByteArray>
#include <QString>

struct CalibrationReport;

// The calibration passport ("ПАСПОРТ ТАРИРОВКИ") handed to the customer: one
// HTML page of the customer record, the run's times, volumes and sensors, the
// calibration table and the plot of each tank, printed to a PDF file on A4.
// Every text that comes from the operator, the tracker or a table cell is
// escaped before it goes into the HTML.
namespace Passport {

QString html(const CalibrationReport &report);
// The HTML printed as a PDF document on A4; empty, with a reason, when it
// could not be printed.
QByteArray pdf(const QString &html, QString *error = nullptr);
// Prints the HTML to a PDF file; the file appears under its name only when
// it is complete. False with a reason when it could not be written.
bool printPdf(const QString &html, const QString &pdfPath, QString *error = nullptr);

// The pieces of the page.
QString addReportHead(const QString &date);
QString addReportInfoTableHead();
QString addReportInfoTableRow(const QString &label1, const QString &param1, const QString &label2,
                              const QString &param2);
QString addReportInfoTableTail();
QString addReportCalibrationTableHeader(int tankNum, bool withTankHeading);
QString addMultiReportCalibrationTableHeader();
QString addSpillInTable(int spillNum, const QString &spillTotal, const QString &spillVol, const QString &flsParam,
                        const QString &spillTime, const QString &stabTime);
QString addMultiSpillInTable(int spillNum, const QString &spillTotal, const QString &spillVol1,
                             const QString &fls1Param, const QString &spillVol2, const QString &fls2Param,
                             const QString &spillTime, const QString &stabTime);
QString addReportCalibrationTableTail(const QString &plotImgPath);
QString addReportTail(const QString &contrAgent, const QString &costumer, const QString &version,
                      const QString &buildDate);

} // namespace Passport
