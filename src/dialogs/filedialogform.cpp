/*
 * Prompts for a name and reports it together with the initial name and the action number. One
 * static check decides both whether OK is enabled and whether a submitted name goes out, so the
 * two cannot disagree. Its text doubles as the reason shown to the user, and an empty text means
 * the name is accepted.
 */
#include "filedialogform.h"
#include "ui_filedialogform.h"
#include "dialogs/dialogslog.h"

#include <QDebug>

FileDialogForm::FileDialogForm(QWidget *parent, const QString &title, const QString &labelText,
                               const QString &initialName_, int actType_)
    : DialogFrame(parent, Frame::Framed), ui(new Ui::FileDialogForm)
{
    ui->setupUi(this);
    finishFrame();

    setWindowTitle(title);
    ui->label->setText(labelText);
    ui->lineEdit->setText(initialName_);
    // This signal fires for the user's edits, not for setText(), so the constructor has to run the
    // first check itself, once initialName is set.
    connect(ui->lineEdit, SIGNAL(textEdited(QString)), this, SLOT(textEdited()));
    connect(ui->lineEdit, SIGNAL(returnPressed()), this, SLOT(on_okPushButton_clicked()));
    actType = actType_;
    initialName = initialName_;
    textEdited();   // OK starts disabled, and the line beside it says why
}

FileDialogForm::~FileDialogForm()
{
    delete ui;
}

QString FileDialogForm::nameProblem(const QString &name, const QString &initial)
{
    // Tested before the comparison, so that an empty field with an empty initial name is reported
    // as empty and not as unchanged.
    if (name.isEmpty())
        return tr("Имя не может быть пустым");
    if (name == initial)
        return tr("Имя не изменено");
    // Only these exact names are refused here; "..a" passes.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return tr("Недопустимое имя");
    for (const QChar ch : name) {
        if (ch == QLatin1Char(',') || ch == QLatin1Char(';') || ch == QLatin1Char('/'))
            return tr("Имя не может содержать символы , ; /");
        if (ch.category() == QChar::Other_Control)
            return tr("Имя не может содержать управляющие символы");
    }
    return QString();
}

void FileDialogForm::textEdited()
{
    const QString problem = nameProblem(ui->lineEdit->text(), initialName);
    ui->okPushButton->setEnabled(problem.isEmpty());
    ui->lineEdit->setToolTip(problem);
    ui->reasonLabel->setText(problem);
}

void FileDialogForm::on_okPushButton_clicked()
{
    // Enter reaches this slot even while OK is disabled: the same check holds.
    const QString name = ui->lineEdit->text();
    const QString problem = nameProblem(name, initialName);
    if (!problem.isEmpty()) {
        qCDebug(lcDialogs).noquote() << "File name refused:" << problem;
        return;
    }
    emit fNameChanged(initialName, name, actType);
    deleteLater();
}

void FileDialogForm::on_cancelPushButton_clicked()
{
    deleteLater();
}

void FileDialogForm::reject()
{
    deleteLater();
}
