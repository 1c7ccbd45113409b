#pragma once
#include "dialogframe.h"

#include <QList>
#include <QPixmap>
#include <QString>

class QGridLayout;
class QGroupBox;
class QLabel;
namespace Ui {
class SecurityFlagsForm;
}

// Shows the three flag words that the tracker reads from the vehicle's CAN bus
// (CAN-LOG): S, the security system and body, with an event code in bits 16
// to 18; P, the dashboard warning lamps; WA, agricultural and special
// machinery (64 bits). Each known bit is a lamp, lit while the bit is set.
// It only displays; several can be open at once, each follows every update.
// Frameless and draggable; closing it destroys it.
class SecurityFlagsForm : public DialogFrame
{
    Q_OBJECT
public:
    explicit SecurityFlagsForm(QWidget *parent);
    ~SecurityFlagsForm() override;

public slots:
    // Flag words as hexadecimal text without "0x"; empty when the answer had none.
    void updateSflags(QString Sflags);
    void updatePflags(QString Pflags);
    void updateWAflags(QString WAflags);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Esc closes, and so destroys, like the close button.
    void reject() override;

private slots:
    void on_closeSecurityFlagsFormButton_clicked();

private:
    struct Lamp
    {
        QLabel *label;
        int bit;   // bit of the word; for the S event lamps the event code
        QPixmap on;
        QPixmap off;
        bool lit;
    };
    enum Word { S, P, WA };

    void buildLamps(Word word, QGridLayout *grid, const QList<QStringList> &rows);
    void setLit(Lamp &lamp, bool lit);
    static QString titleFor(const QString &prefix, const QString &shortTitle, const QString &text);

    Ui::SecurityFlagsForm *ui;
    // The pictures are loaded once, here; an update only switches between them.
    QList<Lamp> lamps[3];
    QList<Lamp> eventLamps;
};
