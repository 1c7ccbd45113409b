#pragma once
#include "dialogframe.h"

namespace Ui {
class TelEditForm;
}

// Types a new phone number (opened with an empty number) or changes the one
// given. OK accepts the entry only in one of the known phone formats and hands
// on the number without brackets and hyphens (the plus sign stays).
class TelEditForm : public DialogFrame
{
    Q_OBJECT
public:
    TelEditForm(QWidget *parent, const QString &number);
    ~TelEditForm() override;

    // The input mask that fits a stored number; empty when the form's own mask stays.
    static QString maskForNumber(const QString &number);
    // Which of the three phone patterns the text matches first (0, 1, 2), or -1.
    static int matchingPattern(const QString &text);
    // The number as it goes to the list: brackets and hyphens removed.
    static QString bareNumber(const QString &text);

public slots:
    void editTelNumber(const QString &number);

signals:
    void telNumberAdded(QString number);
    void telNumberEdited(QString number);

protected:
    // Esc or a close by the window system discards the entry like the cancel button.
    void reject() override;

private slots:
    void on_ok_pushButton_clicked();
    void on_cancel_pushButton_clicked();
    void on_closeTelEditFormButton_clicked();

private:
    Ui::TelEditForm *ui;
    bool editMode = false;
};
