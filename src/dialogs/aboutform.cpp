#include "aboutform.h"
#include "ui_aboutform.h"

#include <QIcon>

AboutForm::AboutForm(QWidget *parent, const QString &version)
    : DialogFrame(parent, Frame::Frameless), ui(new Ui::AboutForm)
{
    ui->setupUi(this);
    finishFrame();

    ui->aboutText->setText(tr("Конфигуратор абонентских терминалов Орво5XX.\nВерсия ") + version);
    ui->languageComboBox->addItem(QIcon(QStringLiteral(":/pict/flags/Russia.png")), tr("Русский"),
                                  QStringLiteral("ru"));
    ui->languageComboBox->addItem(QIcon(QStringLiteral(":/pict/flags/United-States.png")), tr("English"),
                                  QStringLiteral("en"));
    connect(ui->languageComboBox, SIGNAL(activated(int)), this, SLOT(langChanged()));
}

AboutForm::~AboutForm()
{
    delete ui;
}

void AboutForm::setCurrentLanguage(const QString &langCode)
{
    const bool wasBlocked = ui->languageComboBox->blockSignals(true);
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
    deleteLater();
}

void AboutForm::on_closeAboutFormButton_clicked()
{
    deleteLater();
}
