/*
 * Offers a source and a level, keeps the code behind each entry and turns the chosen pair into a
 * command. Both code maps are keyed by combo box index, so they must be refilled together with the
 * boxes. Each index change rechecks the run button, and the click reads the codes again before it
 * emits anything. The dialog then schedules its own deletion.
 */
#include "debugform.h"
#include "ui_debugform.h"

#include "dialogs/dialogslog.h"

#include <QDebug>

namespace {
// Shows the text before the first ":" and keeps the part after it (up to a
// second ":") as the item's code.
void fill(QComboBox *box, QMap<int, QString> &codes, const QStringList &items)
{
    for (int i = 0; i < items.size(); ++i) {
        // An item "Text:A:x" shows "Text" and stores "A"; an item without a colon gets an empty
        // code, which keeps the run button disabled while it is selected.
        const QStringList parts = items.at(i).split(QLatin1Char(':'));
        box->addItem(parts.value(0));
        codes.insert(i, parts.value(1));
    }
}
} // namespace

DebugForm::DebugForm(QWidget *parent) : DialogFrame(parent, Frame::Frameless), ui(new Ui::DebugForm)
{
    ui->setupUi(this);
    finishFrame();
    updateRunButton();
    connect(ui->levelDbgcomboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(updateRunButton()));
    connect(ui->sourceDbgComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(updateRunButton()));
}

DebugForm::~DebugForm()
{
    delete ui;
}

void DebugForm::fillComboBoxes()
{
    levelCodes.clear();
    sourceCodes.clear();
    ui->levelDbgcomboBox->clear();
    ui->sourceDbgComboBox->clear();
    const QStringList levels = emit getElementFormFromDb(ui->levelDbgcomboBox->objectName());
    const QStringList sources = emit getElementFormFromDb(ui->sourceDbgComboBox->objectName());
    fill(ui->levelDbgcomboBox, levelCodes, levels);
    fill(ui->sourceDbgComboBox, sourceCodes, sources);
    // Needed after filling: the first addItem() selects index 0 and signals the change before
    // fill() has stored the code for that index, so the check made then still found it empty.
    updateRunButton();
}

QString DebugForm::levelCode() const
{
    return levelCodes.value(ui->levelDbgcomboBox->currentIndex());
}

QString DebugForm::sourceCode() const
{
    return sourceCodes.value(ui->sourceDbgComboBox->currentIndex());
}

void DebugForm::updateRunButton()
{
    // Without both codes the command would carry an empty value the tracker
    // cannot take ("SYSLOG LEVEL=,").
    ui->runDebugButton->setEnabled(!levelCode().isEmpty() && !sourceCode().isEmpty());
}

void DebugForm::on_runDebugButton_clicked()
{
    const QString level = levelCode();
    const QString source = sourceCode();
    if (level.isEmpty() || source.isEmpty())
        return;
    qCDebug(lcDialogs).noquote() << "SYSLOG: " + source + QLatin1Char(',') + level;
    // True needs both conditions: source "ALL" with any level, or any source with level "F",
    // reports false.
    emit setTerminalDebugMode(source != QLatin1String("ALL") && level != QLatin1String("F"));
    emit sendCmd(QStringLiteral("SYSLOG LEVEL=") + source + QLatin1Char(',') + level);
    deleteLater();
}

void DebugForm::on_cancelButton_clicked()
{
    deleteLater();
}

void DebugForm::on_closeDebugFormButton_clicked()
{
    on_cancelButton_clicked();
}

void DebugForm::reject()
{
    QDialog::reject();
    deleteLater();
}
