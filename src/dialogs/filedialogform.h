#pragma once
#include "dialogframe.h"

namespace Ui {
class FileDialogForm;
}

// Asks for one name of a tracker file or folder: a new folder (action 1), a new
// file (2) or the new name of an entry (3). OK, or Enter in the field, reports
// the initial name, the typed name and the action, but only for a name the
// tracker's file commands can carry (see nameProblem); the dialog then ends.
class FileDialogForm : public DialogFrame
{
    Q_OBJECT
public:
    enum Action { NewFolder = 1, NewFile = 2, Rename = 3 };

    FileDialogForm(QWidget *parent, const QString &title, const QString &labelText, const QString &initialName,
                   int actType);
    ~FileDialogForm() override;

    // Why `name` cannot be used in place of `initial`, or an empty text when it
    // can: it must not be empty or unchanged, and ",", ";" (the separators of
    // the file commands and listings), "/" (it would name another folder),
    // "." / ".." and control characters are refused.
    static QString nameProblem(const QString &name, const QString &initial);

protected:
    // Esc or a close by the window system ends the prompt like the cancel button.
    void reject() override;

signals:
    void fNameChanged(QString oldName, QString newName, int actType);

public slots:
    void textEdited();

private slots:
    void on_okPushButton_clicked();
    void on_cancelPushButton_clicked();

private:
    Ui::FileDialogForm *ui;
    int actType = 0;
    QString initialName;
};
