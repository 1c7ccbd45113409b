#pragma once
#include "dialogframe.h"

namespace Ui {
class AboutForm;
}

// The about box: program name and version, and the choice of the user-interface
// language (the main window does the switch itself).
class AboutForm : public DialogFrame
{
    Q_OBJECT
public:
    AboutForm(QWidget *parent, const QString &version);
    ~AboutForm() override;

    // Selects the entry of that language code without reporting a change.
    void setCurrentLanguage(const QString &langCode);

signals:
    void changeLanguage(QString langCode);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void langChanged();
    void on_okPushButton_clicked();
    void on_closeAboutFormButton_clicked();

private:
    void showTexts();

    Ui::AboutForm *ui;
    QString m_version;
};
