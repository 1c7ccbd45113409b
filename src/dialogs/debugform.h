#pragma once
#include "dialogframe.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace Ui {
class DebugForm;
}

// Chooses what the tracker writes to its debug output: a source and a level
// from the lists the catalogue keeps for the connected firmware (items
// "text:code"). Applying sends "SYSLOG LEVEL=<source>,<level>" and tells the
// opener whether the debug output is now on. Frameless, not draggable.
class DebugForm : public DialogFrame
{
    Q_OBJECT
public:
    explicit DebugForm(QWidget *parent);
    ~DebugForm() override;

    // Fills both lists through getElementFormFromDb; the opener calls it once
    // after connecting that signal.
    void fillComboBoxes();

signals:
    // Answered within the emission by the catalogue; unconnected it is empty.
    QStringList getElementFormFromDb(QString elementName);
    void sendCmd(QString command);
    void setTerminalDebugMode(bool on);

protected:
    // Esc or the window system's close ends the dialog like its cancel button.
    void reject() override;

private slots:
    void on_cancelButton_clicked();
    void on_closeDebugFormButton_clicked();
    void on_runDebugButton_clicked();
    void updateRunButton();

private:
    QString levelCode() const;
    QString sourceCode() const;

    Ui::DebugForm *ui;
    QMap<int, QString> levelCodes;
    QMap<int, QString> sourceCodes;
};
