#pragma once
#include "dialogframe.h"

#include <QMap>
#include <QString>
#include <QStringList>

class QCheckBox;
namespace Ui {
class StatusCalc;
}

// Decodes a tracker status word into one row per status bit the firmware
// reports (texts from the catalogue's status-bit table) and edits the two
// masks of the configuration element "statusMask": the event mask (column
// "Событие") and the priority mask (column "Приоритет"). The masks go back to
// the opener only when the user closes the calculator with its close button.
// Frameless and draggable; one calculator at a time is the opener's rule.
class StatusCalc : public DialogFrame
{
    Q_OBJECT
public:
    StatusCalc(QWidget *parent, const QString &code, uint statusMask, uint priorityMask);
    ~StatusCalc() override;

signals:
    void getStatusCode();
    // Answered within the emission by the catalogue; unconnected it is empty.
    QMap<int, QStringList> getStatusBits();
    void updateStatusMask(uint mask);
    void updatePriorityMask(uint mask);

public slots:
    void updateStatusCode(QString statusCode);
    void decryptStatus();
    void setSupportStatusMask(int statMask);
    void setServSettings(bool _main, bool _alt, bool _third);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Esc closes like the window's own close: the calculator is gone, not hidden.
    void reject() override;

private slots:
    void on_decryptButton_clicked();
    void addRows(int col, QString txt, int bitNum);
    void on_refreshStatusButton_clicked();
    void on_closeStatusCalcButton_clicked();
    void setCheckBoxses();
    void setPriorityCheckBoxses();
    void changeStatusMask();
    void changePriorityMask();
    void typeValueChanged();

private:
    void clearRows();
    void fitColumnsToTable();
    // The value column of a shown bit; `written` false leaves the cell empty.
    QString valueText(int bit, bool set, const QStringList &texts, bool *written) const;
    static void checkFrom(const QMap<int, QCheckBox *> &boxes, uint mask);
    static uint maskFrom(const QMap<int, QCheckBox *> &boxes, uint mask);

    Ui::StatusCalc *ui;
    int rowIndex = 0;
    uint statusMask = 0;
    uint priorityMask = 0;
    int supportStatusMask = 0;
    bool mainServerEmpty = false;
    bool altServerEmpty = false;
    bool thirdServerEmpty = false;
    // The check boxes of the rows on show, by bit number.
    QMap<int, QCheckBox *> eventBoxes;
    QMap<int, QCheckBox *> priorityBoxes;
};
