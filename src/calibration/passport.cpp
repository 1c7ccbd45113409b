/*
 * Builds the calibration passport as one HTML text and prints it to PDF. html joins the pieces in
 * a fixed order: head, info table, measurement tables with their plots, then remarks and
 * signatures. Some pieces open a div or a table that a later piece closes, so dropping one or
 * swapping two breaks the markup after it. pdf lays the text out, moves stranded headings to the
 * next page and prints into memory, and printPdf writes the bytes to disk. Headings are found
 * again by their translated text, so the language must stay the same from html to pdf.
 */
#include "passport.h"
#include "calibrationlog.h"
#include "calibrationreport.h"
#include "reportfiles.h"
#include "spillplan.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QUrl>
#include <memory>
#include <utility>
#include <vector>

namespace Passport {
namespace {
using Cells = std::vector<std::pair<int, QString>>;   // width in px, HTML text

// Applied once to each value where it enters the markup; a second pass would print "&amp;" in
// place of "&".
QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// Callers mark their literals with QT_TRANSLATE_NOOP so that the translation tools collect them;
// the lookup itself happens here, at the time of the call. The result goes into the markup
// unescaped.
QString label(const char *text)
{
    return QCoreApplication::translate("CalibrationPassport", text);
}

// The cell texts are taken as ready HTML, so callers escape them first. The width is filled in
// before the text is joined on, so a "%1" inside a text stays as it is.
QString tableRow(const Cells &cells)
{
    QString out = QStringLiteral("<tr>");
    for (const auto &[width, text] : cells)
        out += QStringLiteral("<td style=\"width:%1px\"><p>").arg(width) + text + QStringLiteral("</p></td>");
    return out + QStringLiteral("</tr>");
}

// A cell that the one-sensor table shows as a number: "0" for "-" or text.
QString asNumber(const QString &cell)
{
    bool ok = false;
    const double value = litresValue(cell, &ok);
    return ok ? formatLitres(value) : QStringLiteral("0");
}

QString repeated(const QString &piece, int times)
{
    return piece.repeated(times);
}

QString totalTime(const CalibrationTable &table, int column)
{
    const QString text = formatTotalTime(table.totalSeconds(column));
    // Each total is logged whenever the passport is built, not only printed in it.
    qCDebug(lcCalibration) << "Total tank calibration time: " << text << "/C:17";
    return text;
}

QString imageSource(const QString &path)
{
    // Full encoding turns spaces and Cyrillic letters of the path into percent codes, so the
    // picture's address stays valid.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// Gives only the table rows that depend on the tank layout; the caller supplies the table around
// them. A shown tank 2 is decided first and returns early, and the tank mode sorts out the rest.
QString modeRows(const CalibrationReport &r)
{
    const CalibrationSetup &s = r.setup;
    const QString tanks = s.useTank2 ? QStringLiteral("2") : QStringLiteral("1");
    const QString total1 = totalTime(r.table1, CalibrationTable::SpillTime1);
    // The first column counts litres so far, so its last row is the measured volume of the tank;
    // without rows it is empty.
    const QString actual1 = r.table1.lastCell(CalibrationTable::Total);
    // The default arguments let a row carry one pair only; its right half is then an empty cell.
    auto row = [](const QString &l1, const QString &p1, const QString &l2 = QString(), const QString &p2 = QString()) {
        return addReportInfoTableRow(l1, p1, l2, p2);
    };
    QString out;
    if (r.tank2Shown) {
        const QString total2 = totalTime(r.table2, CalibrationTable::SpillTime2);
        const QString actual2 = r.table2.lastCell(CalibrationTable::Total);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Время начала тарировки бака 1 (UTC):")), r.tank1StartTime,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Количество баков:")), tanks);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Время окончания тарировки бака 1 (UTC):")), r.tank1EndTime,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Объем бака 1 (паспорт):")), s.tank1Volume);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Общее время тарировки бака 1:")), total1,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Объем бака 1 (факт):")), actual1);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Время начала тарировки бака 2 (UTC):")), r.tank2StartTime,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Объем бака 2 (паспорт):")), s.tank2Volume);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Время окончания тарировки бака 2 (UTC):")), r.tank2EndTime,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Объем бака 2 (факт):")), actual2);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Общее время тарировки бака 2:")), total2,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Температура топлива:")), r.fuelTemperature);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Серийный номер ДУТа 1: ")), s.fls1.serial,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Серийный номер ДУТа 2: ")), s.fls2.serial);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Абонентский терминал SN: ")), r.trackerSerial,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Модель ДУТа 1: ")), s.fls1.model);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Широта:")), r.latitude,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Модель ДУТа 2: ")), s.fls2.model);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Долгота:")), r.longitude);
        return out;
    }

    const TankMode mode = s.mode();
    if (mode == TankMode::IndependentTanks)
        return out;   // tank 2 not measured yet: no rows describe a half-done pair
    const bool communicating = mode == TankMode::CommunicatingTanks;
    out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Время начала тарировки (UTC):")), r.tank1StartTime,
               label(QT_TRANSLATE_NOOP("CalibrationPassport", "Количество баков:")), tanks);
    if (communicating) {
        // Two numbers from the record file: their sum must not overflow.
        const qint64 volume = qint64(s.tank1Volume.toInt()) + s.tank2Volume.toInt();
        // A volume text that is not a whole number counts as 0; "400" and "350" print as 750.
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Время окончания тарировки (UTC):")), r.tank1EndTime,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Объем баков (паспорт):")), QString::number(volume));
        // Joined tanks are filled as one, so table 1 alone holds the time and the volume of both.
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Общее время тарировки :")), total1,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Объем баков (факт):")), actual1);
    } else {
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Время окончания тарировки (UTC):")), r.tank1EndTime,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Объем бака (паспорт):")), s.tank1Volume);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Общее время тарировки :")), total1,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Объем бака (факт):")), actual1);
    }
    // With a single sensor the labels carry no number; the other branch serves both one tank with
    // two sensors and communicating tanks, which name sensors 1 and 2.
    if (mode == TankMode::OneTankOneSensor) {
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Абонентский терминал SN:")), r.trackerSerial,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Модель ДУТа: ")), s.fls1.model);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Серийный номер ДУТа:")), s.fls1.serial);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Температура топлива:")), r.fuelTemperature);
    } else {
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Абонентский терминал SN:")), r.trackerSerial,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Модель ДУТа 1: ")), s.fls1.model);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Серийный номер ДУТа 1:")), s.fls1.serial,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Серийный номер ДУТа 2:")), s.fls2.serial);
        out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Температура топлива:")), r.fuelTemperature,
                   label(QT_TRANSLATE_NOOP("CalibrationPassport", "Модель ДУТа 2: ")), s.fls2.model);
    }
    out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Широта:")), r.latitude);
    out += row(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Долгота:")), r.longitude);
    return out;
}

// Writes the measurement tables, each closed by the tail that also shows its plot. Two sensors
// share one wide table; otherwise each shown tank has a narrow table of its own.
QString tables(const CalibrationReport &r)
{
    using C = CalibrationTable;
    QString out;
    if (r.twoSensorLayout()) {
        out += addMultiReportCalibrationTableHeader();
        for (int i = 0; i < r.table1.rowCount(); ++i) {
            const QStringList c = r.table1.row(i);
            // Only the running total is forced to a number here. The sensor columns pass as they
            // stand, so a "-" stays visible and tells that this sensor has no value in the step.
            out += addMultiSpillInTable(i + 1, asNumber(c.value(C::Total)), c.value(C::Spill1), c.value(C::Value1),
                                        c.value(C::Spill2), c.value(C::Value2), c.value(C::SpillTime1),
                                        c.value(C::StabTime1));
        }
        return out + addReportCalibrationTableTail(r.plot1Path);
    }
    // The tank heading appears only when a second tank follows; a lone table needs no number.
    out += addReportCalibrationTableHeader(1, r.tank2Shown);
    for (int i = 0; i < r.table1.rowCount(); ++i) {
        const QStringList c = r.table1.row(i);
        // In this layout litres and readings all go through asNumber, so a dash prints as "0"; the
        // times are left as text.
        out += addSpillInTable(i + 1, asNumber(c.value(C::Total)), asNumber(c.value(C::Spill1)),
                               asNumber(c.value(C::Value1)), c.value(C::SpillTime1), c.value(C::StabTime1));
    }
    out += addReportCalibrationTableTail(r.plot1Path);
    if (r.tank2Shown) {
        out += addReportCalibrationTableHeader(2, true);
        for (int i = 0; i < r.table2.rowCount(); ++i) {
            const QStringList c = r.table2.row(i);
            // Table 2 has its own column order: the reading is in column 3 and the times in 4 and
            // 5, so table 1's indexes must not be used here.
            out += addSpillInTable(i + 1, asNumber(c.value(C::Total)), asNumber(c.value(C::Tank2Spill)),
                                   asNumber(c.value(C::Tank2Value)), c.value(C::SpillTime2), c.value(C::StabTime2));
        }
        out += addReportCalibrationTableTail(r.plot2Path);
    }
    return out;
}
} // namespace

// Opens the div that addReportTail closes, so the two belong together, first and last. The charset
// is stated in the markup because the texts are not plain ASCII.
QString addReportHead(const QString &date)
{
    return QStringLiteral("<div style=\"max-width:1200px; margin:auto\"><meta charset=\"utf-8\"><p align=\"center\">"
                          "<strong>")
           + label(QT_TRANSLATE_NOOP("CalibrationPassport", "ПАСПОРТ ТАРИРОВКИ"))
           + QStringLiteral("</strong></p><p align=\"right\"><strong>") + esc(date)
           + label(QT_TRANSLATE_NOOP("CalibrationPassport", "г.")) + QStringLiteral("</strong></p><p>&nbsp;</p>");
}

// Leaves the table and its body open for rows. The info table is closed by addReportInfoTableTail,
// a measurement table by addReportCalibrationTableTail.
QString addReportInfoTableHead()
{
    return QStringLiteral("<table align=\"left\" border=\"1\" cellpadding=\"10\" cellspacing=\"0\" "
                          "style=\"width:100%\"><tbody>");
}

// The labels go in as HTML and the two values are escaped, so text from the record belongs in the
// value arguments only.
QString addReportInfoTableRow(const QString &label1, const QString &param1, const QString &label2,
                              const QString &param2)
{
    return QStringLiteral("<tr><td style=\"width:319px\"><p>") + label1 + QStringLiteral(" <strong>") + esc(param1)
           + QStringLiteral("</strong></p></td><td style=\"width:319px\"><p>") + label2 + QStringLiteral(" <strong>")
           + esc(param2) + QStringLiteral("</strong></p></td></tr>");
}

QString addReportInfoTableTail()
{
    return QStringLiteral("</tbody></table><p>&nbsp;</p>");
}

QString addReportCalibrationTableHeader(int tankNum, bool withTankHeading)
{
    // A bare paragraph: a block opened here would hold every table after it
    // and push each one further in.
    QString out;
    // This paragraph must begin with the translated heading text, as keptWithNext knows it by that
    // beginning.
    if (withTankHeading)
        out += QStringLiteral("<p align=\"center\"><strong>")
               + label(QT_TRANSLATE_NOOP("CalibrationPassport", "БАК №")) + QString::number(tankNum)
               + QStringLiteral("</strong></p>");
    // The table stays open after its title row, so that the spill rows can follow directly.
    return out + addReportInfoTableHead()
           + tableRow({{45, QStringLiteral("№")},
                       {113, label(QT_TRANSLATE_NOOP("CalibrationPassport", "Пролито"))},
                       {113, label(QT_TRANSLATE_NOOP("CalibrationPassport", "Объем пролива"))},
                       {151, label(QT_TRANSLATE_NOOP("CalibrationPassport", "Выходной сигнал ДУТ"))},
                       {142, label(QT_TRANSLATE_NOOP("CalibrationPassport", "Время пролива (мин:сек)"))},
                       {189, label(QT_TRANSLATE_NOOP("CalibrationPassport", "Время стабилизации (мин:сек)"))}});
}

// The eight titles match the eight cells of addMultiSpillInTable by position; a column added to
// one has to be added to the other.
QString addMultiReportCalibrationTableHeader()
{
    return addReportInfoTableHead()
           + tableRow({{45, QStringLiteral("№")},
                       {113, label(QT_TRANSLATE_NOOP("CalibrationPassport", "Пролито"))},
                       {113, label(QT_TRANSLATE_NOOP("CalibrationPassport", "Объем пролива ДУТ1"))},
                       {151, label(QT_TRANSLATE_NOOP("CalibrationPassport", "Выходной сигнал ДУТ1"))},
                       {113, label(QT_TRANSLATE_NOOP("CalibrationPassport", "Объем пролива ДУТ2"))},
                       {151, label(QT_TRANSLATE_NOOP("CalibrationPassport", "Выходной сигнал ДУТ2"))},
                       {142, label(QT_TRANSLATE_NOOP("CalibrationPassport", "Время пролива (мин:сек)"))},
                       {189, label(QT_TRANSLATE_NOOP("CalibrationPassport", "Время стабилизации (мин:сек)"))}});
}

// Six cells in the order of the titles from addReportCalibrationTableHeader. The values arrive as
// plain text and are escaped here.
QString addSpillInTable(int spillNum, const QString &spillTotal, const QString &spillVol, const QString &flsParam,
                        const QString &spillTime, const QString &stabTime)
{
    return tableRow({{45, QString::number(spillNum)},
                     {113, esc(spillTotal)},
                     {151, esc(spillVol)},
                     {142, esc(flsParam)},
                     {189, esc(spillTime)},
                     {189, esc(stabTime)}});
}

// Both sensors' litres and readings stand between the common total and the common times, sensor 1
// first.
QString addMultiSpillInTable(int spillNum, const QString &spillTotal, const QString &spillVol1,
                             const QString &fls1Param, const QString &spillVol2, const QString &fls2Param,
                             const QString &spillTime, const QString &stabTime)
{
    return tableRow({{45, QString::number(spillNum)},
                     {113, esc(spillTotal)},
                     {151, esc(spillVol1)},
                     {142, esc(fls1Param)},
                     {151, esc(spillVol2)},
                     {142, esc(fls2Param)},
                     {189, esc(spillTime)},
                     {189, esc(stabTime)}});
}

// Closes the measurement table before the plot is added, so the picture stands below the table and
// not in a cell.
QString addReportCalibrationTableTail(const QString &plotImgPath)
{
    // The title has a paragraph to itself because keptWithNext compares the whole text of the
    // block; a word added beside it would stop the title from being kept with its plot.
    return QStringLiteral("</tbody></table><p>&nbsp;</p><p align=\"center\"><strong>")
           + label(QT_TRANSLATE_NOOP("CalibrationPassport", "График тарировки"))
           + QStringLiteral("</strong></p><p align=\"center\"><img src=\"") + esc(imageSource(plotImgPath))
           + QStringLiteral("\"></p><p>&nbsp;</p>");
}

// The contractor's signature line prints the second argument and the customer's line the first.
// html passes the customer first and installer 1 second, so swapping them would put each name
// under the wrong signature.
QString addReportTail(const QString &contrAgent, const QString &costumer, const QString &version,
                      const QString &buildDate)
{
    const QString nbsp = QStringLiteral("&nbsp;");
    const QString line = QStringLiteral("_");
    QString out =
        QStringLiteral("<p>") + label(QT_TRANSLATE_NOOP("CalibrationPassport", "Замечания:")) + QStringLiteral("</p>");
    // Three rules of 85 underscores leave room for remarks by hand.
    for (int i = 0; i < 3; ++i)
        out += QStringLiteral("<p>") + repeated(line, 85) + QStringLiteral("</p>");
    out += QStringLiteral("<p>&nbsp;</p><p>&nbsp;</p>");
    // Runs of non-breaking spaces set the gaps, since HTML would collapse ordinary spaces into
    // one. The plain space after them gives the line a place to wrap.
    out += QStringLiteral("<p>") + label(QT_TRANSLATE_NOOP("CalibrationPassport", "Представитель подрядчика"))
           + repeated(nbsp, 10) + QLatin1Char(' ') + repeated(line, 22) + repeated(nbsp, 10) + QLatin1Char(' ')
           + esc(costumer) + QStringLiteral("</p>");
    out += QStringLiteral("<p>") + label(QT_TRANSLATE_NOOP("CalibrationPassport", "Представитель заказчика"))
           + repeated(nbsp, 14) + QLatin1Char(' ') + repeated(line, 22) + repeated(nbsp, 10) + QLatin1Char(' ')
           + esc(contrAgent) + QStringLiteral("</p>");
    out += QStringLiteral("<p>&nbsp;</p><p>&nbsp;</p>");
    out += QStringLiteral("<p>")
           + label(QT_TRANSLATE_NOOP("CalibrationPassport", "Паспорт тарировки сформирован конфигуратором версии "))
           + esc(version) + label(QT_TRANSLATE_NOOP("CalibrationPassport", " от (")) + esc(buildDate)
           + QStringLiteral(")</p>");
    // Closes the div opened by addReportHead.
    return out + QStringLiteral("</div>");
}

// Puts the whole passport together from the report alone. The plots are only referred to by their
// paths, so the picture files have to exist by the time the text is laid out for printing.
QString html(const CalibrationReport &r)
{
    const CustomerData &c = r.setup.customer;
    QString out = addReportHead(r.startDate);
    out += addReportInfoTableHead();
    out += addReportInfoTableRow(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Контрагент:")), c.contrAgent,
                                 label(QT_TRANSLATE_NOOP("CalibrationPassport", "Модель:")), c.vehicleModel);
    out += addReportInfoTableRow(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Установщик 1:")), c.installer1,
                                 label(QT_TRANSLATE_NOOP("CalibrationPassport", "Марка:")), c.vehicleBrand);
    out += addReportInfoTableRow(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Установщик 2:")), c.installer2,
                                 label(QT_TRANSLATE_NOOP("CalibrationPassport", "Гос. номер:")), c.vehicleNum);
    // The post stays Russian in every language: the customer's form asks for it so.
    out += addReportInfoTableRow(label(QT_TRANSLATE_NOOP("CalibrationPassport", "Представитель заказчика:")),
                                 c.customer, QStringLiteral("Должность:"), c.postCustomer);
    // These rows continue the table begun for the customer's data, so they must come before its
    // tail.
    out += modeRows(r);
    out += addReportInfoTableTail();
    out += tables(r);
    out += addReportTail(c.customer, c.installer1, r.programVersion, r.buildDate);
    return out;
}

namespace {
// Headings that belong on the page of what follows them: the plot title with
// its plot, a tank heading with its table.
bool keptWithNext(const QTextBlock &block)
{
    // The headings as written, in the passport's language.
    const QString text = block.text();
    // The plot title has to match in full, while a tank heading is matched by its start because
    // the tank number follows it.
    return text == label(QT_TRANSLATE_NOOP("CalibrationPassport", "График тарировки"))
           || text.startsWith(label(QT_TRANSLATE_NOOP("CalibrationPassport", "БАК №")));
}

// The first heading that the page break parts from what follows it, as the
// printer lays the page out (its page, 2 cm margins, as the document's print
// does); -1 when none.
int headingLeftAlone(const QTextDocument &document, QPagedPaintDevice &printer)
{
    // The trial layout runs on a clone, so its margins and page size do not stay behind in the
    // document that is printed later.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    // Text is measured in the dots of the output device; with the screen's measure lines could
    // wrap elsewhere and the page breaks would differ from the printed ones.
    copy->documentLayout()->setPaintDevice(&printer);
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    // Two centimetres in device dots: 2 / 2.54 inch at 96 dots per inch is 75.59, cut to 75.
    frame.setLeftMargin(int((2 / 2.54) * printer.logicalDpiX()));
    frame.setRightMargin(int((2 / 2.54) * printer.logicalDpiX()));
    frame.setTopMargin(int((2 / 2.54) * printer.logicalDpiY()));
    frame.setBottomMargin(int((2 / 2.54) * printer.logicalDpiY()));
    copy->rootFrame()->setFrameFormat(frame);
    const qreal pageHeight = printer.height();
    copy->setPageSize(QSizeF(printer.width(), pageHeight));
    QAbstractTextDocumentLayout *layout = copy->documentLayout();
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        const QTextBlock next = block.next();
        // Skipped are the last block, which has nothing after it, and headings that already carry
        // a forced break. Without the latter check a heading that stays parted from a tall plot
        // would be reported again on each pass and hide the ones after it.
        if (!next.isValid() || !keptWithNext(block)
            || block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            continue;
        // The page of the heading's line against the page of the first line
        // after it (a line that did not fit stands moved to the next page).
        auto firstLine = [layout](const QTextBlock &b) {
            // The rectangle is in document coordinates, running on through all pages, while a
            // line's y counts from the top of its block; the sum places the line in the document.
            const QRectF rect = layout->blockBoundingRect(b);
            if (b.layout()->lineCount() == 0)
                return rect;
            const QTextLine line = b.layout()->lineAt(0);
            return QRectF(rect.left(), rect.top() + line.y(), rect.width(), line.height());
        };
        const QRectF heading = firstLine(block);
        const QRectF after = firstLine(next);
        // The heading counts by its top, the next line by its bottom. With pages 1000 high, a
        // heading at 980 is on page 0 and a line ending at 1020 on page 1, so they are parted. The
        // half dot keeps a line that ends exactly at 1000 on page 0. A plot is one tall line, so
        // its bottom shows whether it fits.
        if (int(heading.top() / pageHeight) != int((after.bottom() - 0.5) / pageHeight))
            return block.blockNumber();
    }
    return -1;
}

// A heading at the foot of a page moves to the next page, with what it heads.
void keepHeadingsWithWhatFollows(QTextDocument &document, QPagedPaintDevice &printer)
{
    // One heading is moved per pass, because each forced break shifts everything after it and the
    // next answer needs a new layout. The bound of 64 limits the number of layouts for a long
    // document.
    for (int moved = 0; moved < 64; ++moved) {
        const int heading = headingLeftAlone(document, printer);
        if (heading < 0)
            return;
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // The clone has the same blocks as the document, so the number found there is valid here.
        // Merging sets the page break alone and keeps the heading centred.
        QTextCursor(document.findBlockByNumber(heading)).mergeBlockFormat(format);
    }
}
} // namespace

// Returns the finished PDF bytes, or an empty array with the error text filled in when the caller
// passed a place for it.
QByteArray pdf(const QString &html, QString *error)
{
    // Printed into memory: a disk that has no room fails the file's write
    // alone, and says so, instead of a draft somewhere else.
    QByteArray bytes;
    {
        // The inner block ends the writer before its buffer, and both before the bytes are looked
        // at, so the check below sees the output complete.
        QTextDocument document;
        // Without this font on the machine the document keeps Qt's default font, and line and page
        // breaks can fall elsewhere.
        if (QFontDatabase().families().contains(QStringLiteral("PT Sans")))
            document.setDefaultFont(QFont(QStringLiteral("PT Sans"), 9));
        // Words in the narrow table columns wrap whole, never mid-word.
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::WordWrap);
        document.setDefaultTextOption(option);
        document.setHtml(html);
        // The page as a PDF printer at screen resolution lays it out.
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // The printer object prints nothing; it only lends its resolution and page layout to the
        // writer that produces the file.
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        // Needs the resolution and page layout set above, and uses the very writer that prints
        // next, so the measured breaks are those of the printed pages.
        keepHeadingsWithWhatFollows(document, writer);
        document.print(&writer);
    }
    // The signature at the start tells whether a PDF came out at all; an empty result fails this
    // test too.
    if (!bytes.startsWith("%PDF")) {
        if (error)
            *error = QCoreApplication::translate("CalibrationPassport", "паспорт не удалось сформировать");
        return QByteArray();
    }
    return bytes;
}

bool printPdf(const QString &html, const QString &pdfPath, QString *error)
{
    const QByteArray bytes = pdf(html, error);
    // When no PDF was made the write is not attempted, so a passport already at that path stays,
    // and the error keeps the text set by pdf.
    return !bytes.isEmpty() && ReportFiles::writeAtomically(pdfPath, bytes, error);
}

} // namespace Passport
