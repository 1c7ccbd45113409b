/*
 * Shows the version and a language box, and reports a chosen language instead of switching it. A
 * pick emits changeLanguage with the entry's code; the LanguageChange event that Qt sends after a
 * switch then renews the texts here.
 */
#include "aboutform.h"
#include "ui_aboutform.h"

#include <QEvent>
#include <QIcon>

AboutForm::AboutForm(QWidget *parent, const QString &version)
    : DialogFrame(parent, Frame::Frameless), ui(new Ui::AboutForm), m_version(version)
{
    ui->setupUi(this);
    finishFrame();

    // The entries get their text in showTexts by index, so their order must match there; the code
    // is kept as item data.
    ui->languageComboBox->addItem(QIcon(QStringLiteral(":/pict/flags/Russia.png")), QString(), QStringLiteral("ru"));
    ui->languageComboBox->addItem(QIcon(QStringLiteral(":/pict/flags/United-States.png")), QString(),
                                  QStringLiteral("en"));
    showTexts();
    connect(ui->languageComboBox, SIGNAL(activated(int)), this, SLOT(langChanged()));
}

void AboutForm::showTexts()
{
    ui->aboutText->setText(tr("Конфигуратор абонентских терминалов Орво5XX.\nВерсия ") + m_version);
    ui->languageComboBox->setItemText(0, tr("Русский"));
    ui->languageComboBox->setItemText(1, tr("English"));
}

// The language is switched from this box: it follows at once.
void AboutForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Comes before showTexts, which puts the version and the entry names back over the form's
        // own texts.
        ui->retranslateUi(this);
        showTexts();
    }
    DialogFrame::changeEvent(event);
}

AboutForm::~AboutForm()
{
    delete ui;
}

void AboutForm::setCurrentLanguage(const QString &langCode)
{
    const bool wasBlocked = ui->languageComboBox->blockSignals(true);
    // An unknown code gives index -1, which leaves no entry selected.
    ui->languageComboBox->setCurrentIndex(ui->languageComboBox->findData(langCode, Qt::UserRole,
                                                                          Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->languageComboBox->blockSignals(wasBlocked);
}

void AboutForm::langChanged()
{
    emit changeLanguage(ui->languageComboBox->currentData(Qt::UserRole).toString());
}

void AboutForm::on_okPushButton_clicked()
{
    // Deletion waits for the event loop, so the button's click handling can finish first.
    deleteLater();
}

void AboutForm::on_closeAboutFormButton_clicked()
{
    deleteLater();
}
