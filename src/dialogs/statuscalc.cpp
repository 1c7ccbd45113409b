/*
 * Turns a status word in hex or decimal into one table row per supported bit and lets the user
 * tick the bits of the event and priority masks. decryptStatus() fetches the texts through
 * getStatusBits(), rebuilds the table and sets the boxes from the masks; a click on a box rebuilds
 * its mask from the boxes. The support mask starts at 0, so setSupportStatusMask() has to come
 * before a decoding that is to show rows. The edited masks leave through the calculator's own
 * close button; closing it by reject() drops them.
 */
#include "statuscalc.h"
#include "ui_statuscalc.h"

#include "dialogs/dialogslog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>

namespace {
// Eight hex digits are exactly the 32 bits of a status word.
const QString hexPattern = QStringLiteral("^[a-fA-F0-9]{0,8}");
// Ten digits are enough for 4294967295, the largest 32-bit value. A larger entry such as
// 9999999999 fits the pattern but fails in toUInt(), and decryptStatus() then leaves the value
// column empty.
const QString decPattern = QStringLiteral("^[0-9]{0,10}");

bool bitSet(uint word, int bit)
{
    return (word >> bit) & 1u;
}

// One check box, centred in its cell by a layout without margins.
QWidget *checkCell(const QString &name, QCheckBox **box)
{
    // Created without a parent: setCellWidget() in addRows() hands the cell to the table, which
    // deletes it with its row.
    auto *cell = new QWidget;
    cell->setObjectName(name);
    auto *layout = new QHBoxLayout(cell);
    *box = new QCheckBox;
    layout->addWidget(*box);
    layout->setAlignment(Qt::AlignCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    return cell;
}
} // namespace

StatusCalc::StatusCalc(QWidget *parent, const QString &code, uint statusMask, uint priorityMask)
    : DialogFrame(parent, Frame::Frameless), ui(new Ui::StatusCalc), statusMask(statusMask),
      priorityMask(priorityMask)
{
    setDraggable(true);
    ui->setupUi(this);
    finishFrame();

    ui->tableWidget->setColumnWidth(0, 220);
    ui->tableWidget->setColumnWidth(1, 150);
    ui->tableWidget->setColumnWidth(2, 78);
    fitColumnsToTable();
    ui->statusCode->setValidator(new QRegularExpressionValidator(QRegularExpression(hexPattern), this));
    if (!code.isEmpty())
        ui->statusCode->setText(code);
    ui->decryptButton->setFocus();

    connect(ui->statusCode, SIGNAL(editingFinished()), ui->decryptButton, SLOT(setFocus()));
    connect(ui->hexRadioButton, SIGNAL(clicked(bool)), this, SLOT(typeValueChanged()));
    connect(ui->decRadioButton, SIGNAL(clicked(bool)), this, SLOT(typeValueChanged()));
}

StatusCalc::~StatusCalc()
{
    delete ui;
}

void StatusCalc::setSupportStatusMask(int statMask)
{
    supportStatusMask = statMask;
    qCDebug(lcDialogs).noquote() << "Support status mask: " << QString::number(statMask);
}

// True means that the server has no address; valueText() uses this for bits 2, 19 and 30. The
// table changes only with the next decoding.
void StatusCalc::setServSettings(bool _main, bool _alt, bool _third)
{
    mainServerEmpty = _main;
    altServerEmpty = _alt;
    thirdServerEmpty = _third;
}

// Takes the given code as hex. setChecked() does not emit clicked(), so typeValueChanged() is
// called directly to put the hex validator in place before the text. An empty code leaves the
// field alone and decodes what stands there.
void StatusCalc::updateStatusCode(QString statusCode)
{
    if (!statusCode.isEmpty()) {
        ui->hexRadioButton->setChecked(true);
        typeValueChanged();
        ui->statusCode->setText(statusCode);
    }
    decryptStatus();
}

void StatusCalc::clearRows()
{
    // Every decoding starts from an empty table, so no text or check box of
    // an earlier decoding can stand in a row of another bit. The cell widgets
    // go with their rows (deferred); they lose their names at once so that
    // nothing finds them again.
    for (QCheckBox *box : eventBoxes)
        box->parentWidget()->setObjectName(QString());
    for (QCheckBox *box : priorityBoxes)
        box->parentWidget()->setObjectName(QString());
    // The maps must be emptied together with the rows: a pointer left here would outlive its box,
    // and addRows() would take the bit for one that already has boxes.
    eventBoxes.clear();
    priorityBoxes.clear();
    ui->tableWidget->setRowCount(0);
}

// `texts` holds the bit's name, its text when clear and its text when set. The three server bits
// differ: for bit 19 with an alternative server, set gives "Не установлено" and clear gives the
// table's text; without one, set leaves the cell empty and clear gives "Не задано".
QString StatusCalc::valueText(int bit, bool set, const QStringList &texts, bool *written) const
{
    *written = true;
    const QString text0 = texts.value(1);
    const QString text1 = texts.value(2);
    bool hostEmpty = false;
    switch (bit) {
    case 2: hostEmpty = mainServerEmpty; break;
    case 19: hostEmpty = altServerEmpty; break;
    case 30: hostEmpty = thirdServerEmpty; break;
    default: return set ? text1 : text0;
    }
    // A server without an address has no connection to report.
    if (set && hostEmpty) {
        *written = false;
        return QString();
    }
    if (set)
        return tr("Не установлено");
    return hostEmpty ? tr("Не задано") : text0;
}

void StatusCalc::decryptStatus()
{
    rowIndex = 0;
    bool known = false;
    const uint code = ui->statusCode->text().toUInt(&known, ui->hexRadioButton->isChecked() ? 16 : 10);
    if (!known)
        qCDebug(lcDialogs).noquote() << "Status code not readable: " << ui->statusCode->text();
    const QMap<int, QStringList> bits = emit getStatusBits();

    clearRows();
    for (int bit = 0; bit < 32; ++bit) {
        const QStringList texts = bits.value(bit);
        // A skipped bit gets no row and no boxes, so rowIndex runs behind the bit number: with
        // support mask 0x5, bits 0 and 2 land in rows 0 and 1.
        if (texts.isEmpty() || !bitSet(uint(supportStatusMask), bit))
            continue;
        ui->tableWidget->insertRow(rowIndex);
        addRows(0, texts.value(0), bit);
        bool written = false;
        const QString value = valueText(bit, bitSet(code, bit), texts, &written);
        // A code that is no number decodes to nothing rather than to all bits clear.
        if (known && written)
            addRows(1, value, bit);
        ++rowIndex;
    }
    // The boxes can be set only now that addRows() has created them. setChecked() does not emit
    // clicked(), so filling them does not write back to the masks.
    setCheckBoxses();
    setPriorityCheckBoxses();
    ui->tableWidget->resizeColumnsToContents();
    fitColumnsToTable();
}

void StatusCalc::fitColumnsToTable()
{
    // The table never scrolls sideways: the two tick columns keep their
    // captions whole, and the texts of columns 0 and 1 give way (each cell
    // shows its full text as a tip).
    QTableWidget *table = ui->tableWidget;
    QHeaderView *header = table->horizontalHeader();
    for (int column : {2, 3})
        table->setColumnWidth(column, qMax(table->columnWidth(column), header->sectionSizeHint(column)));
    const int room = table->width() - 2 * table->frameWidth() - table->verticalScrollBar()->sizeHint().width();
    // Positive when the columns are wider than the visible area. With an excess of 100, a column 1
    // of 150 whose caption needs 80 gives 70, and column 0 is asked for the remaining 30.
    int excess = header->length() - room;
    for (int column : {1, 0}) {
        if (excess <= 0)
            break;
        const int width = table->columnWidth(column);
        // A column already narrower than its caption counts as its own minimum; `taken` would
        // otherwise become negative and widen it.
        const int narrowest = qMin(width, header->sectionSizeHint(column));
        const int taken = qMin(excess, width - narrowest);
        table->setColumnWidth(column, width - taken);
        excess -= taken;
    }
}

// Writes into row rowIndex, which the caller must have inserted. Only the name column creates the
// two boxes, once per bit, so column 0 is the one that makes a bit editable.
void StatusCalc::addRows(int col, QString txt, int bitNum)
{
    auto *item = new QTableWidgetItem(txt);
    item->setToolTip(txt);
    ui->tableWidget->setItem(rowIndex, col, item);
    if (col != 0 || eventBoxes.contains(bitNum))
        return;
    QCheckBox *event = nullptr;
    QCheckBox *priority = nullptr;
    ui->tableWidget->setCellWidget(rowIndex, 2, checkCell(QStringLiteral("bitN_%1").arg(bitNum), &event));
    ui->tableWidget->setCellWidget(rowIndex, 3, checkCell(QStringLiteral("priorityBitN_%1").arg(bitNum), &priority));
    eventBoxes.insert(bitNum, event);
    priorityBoxes.insert(bitNum, priority);
    connect(event, SIGNAL(clicked(bool)), this, SLOT(changeStatusMask()));
    connect(priority, SIGNAL(clicked(bool)), this, SLOT(changePriorityMask()));
}

void StatusCalc::checkFrom(const QMap<int, QCheckBox *> &boxes, uint mask)
{
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        it.value()->setChecked(bitSet(mask, it.key()));
}

// Example: mask 0x9 with boxes for bits 0 and 1, only bit 1 ticked. Bit 0 is cleared, bit 1 is
// set, bit 3 has no box and stays, which gives 0xA.
uint StatusCalc::maskFrom(const QMap<int, QCheckBox *> &boxes, uint mask)
{
    // Bits without a box on show keep what they were.
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
        if (it.value()->isChecked())
            mask |= 1u << it.key();
        else
            mask &= ~(1u << it.key());
    }
    return mask;
}

void StatusCalc::setCheckBoxses()
{
    checkFrom(eventBoxes, statusMask);
}

void StatusCalc::setPriorityCheckBoxses()
{
    checkFrom(priorityBoxes, priorityMask);
}

void StatusCalc::changeStatusMask()
{
    statusMask = maskFrom(eventBoxes, statusMask);
}

void StatusCalc::changePriorityMask()
{
    priorityMask = maskFrom(priorityBoxes, priorityMask);
}

void StatusCalc::typeValueChanged()
{
    // The text stays as it is: the next decoding reads it in the new base.
    const QString pattern = ui->hexRadioButton->isChecked() ? hexPattern : decPattern;
    // The line edit does not own its validator. The old one is deleted after its replacement is
    // set, so the field does not point at a deleted object and switching bases does not pile up
    // validators on the dialog.
    const QValidator *old = ui->statusCode->validator();
    ui->statusCode->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    delete old;
}

void StatusCalc::on_decryptButton_clicked()
{
    decryptStatus();
}

void StatusCalc::on_refreshStatusButton_clicked()
{
    emit getStatusCode();
}

void StatusCalc::on_closeStatusCalcButton_clicked()
{
    // Both masks go out before close(), even when nothing was changed.
    emit updateStatusMask(statusMask);
    emit updatePriorityMask(priorityMask);
    close();
}

void StatusCalc::closeEvent(QCloseEvent *event)
{
    // QDialog's own closeEvent() calls reject(), which here calls close() again, so the event is
    // accepted directly and not passed on.
    deleteLater();
    event->accept();
}

void StatusCalc::reject()
{
    close();
}
