// The status icon row: ten conditions of the tracker's status word as
// pictures with tool tips from the catalogue's status-bit texts.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/pictures.h"
#include "config/db_worker.h"
#include "config/formbinding.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// Paints the status icons from a single status word, which the poller delivers through
// statusWordChanged. Bits count from 0 at the low end, so 0x90 has bits 4 and 7 set;
// updateStatusLabels tests them one at a time, picks a picture and builds the tool tip from
// statusBitText. The server icons also depend on the host fields of the form and on the bit mask
// the binding holds. When the poller has no word, showStatusWordUnknown blanks the same labels.
bool bit(uint word, int n)
{
    return (word >> n) & 1u;
}

void setPicture(QLabel *label, const char *picture, const QString &tip)
{
    showPicture(label, cachedPicture(QLatin1String(picture)));
    label->setToolTip(tip);
}
} // namespace

// Element 0 holds the name of the condition, 1 the wording for a clear bit and 2 the wording for a
// set bit. A missing bit or element gives an empty default through value(), so a gap in the
// catalogue shortens the tip and does not fail.
QString MainWindow::statusBitText(int bitNumber, int element) const
{
    return DB_Worker::translated(statusBitTexts.value(bitNumber).value(element));
}

void MainWindow::updateStatusLabels(uint status)
{
    auto named = [this](int n, int element) {
        return statusBitText(n, 0) + QStringLiteral(": ") + statusBitText(n, element);
    };

    // Low voltage wins over high voltage.
    const QString power = bit(status, 7) ? statusBitText(7, 2) : bit(status, 11) ? statusBitText(11, 2)
                                                                                 : statusBitText(11, 1);
    // Two bits share this icon, so the tip starts with a fixed caption instead of one bit's name.
    // With 0x880 bits 7 and 11 are both set, and the picture and the text both say low; the two
    // condition chains must keep the same order.
    setPicture(ui->powerStatusLabel,
         bit(status, 7) ? ":/pict/svg/power_low.svg" : bit(status, 11) ? ":/pict/svg/power_high.svg"
                                                                       : ":/pict/svg/power_norma.svg",
         tr("Напряжение питания: ") + power);
    ui->powerStat_lbl->setText(power);

    setPicture(ui->batStatusLabel, bit(status, 4) ? ":/pict/svg/battery_low.svg" : ":/pict/svg/battery_full.svg",
         named(4, bit(status, 4) ? 2 : 1));
    setPicture(ui->simStatusLabel, bit(status, 1) ? ":/pict/svg/sim1.svg" : ":/pict/svg/sim0.svg",
         named(1, bit(status, 1) ? 2 : 1));
    setPicture(ui->roamingStatusLabel, bit(status, 24) ? ":/pict/svg/network_guest.svg" : ":/pict/svg/network_home.svg",
         named(24, bit(status, 24) ? 2 : 1));

    // A server bit set while its host is empty leaves that picture as it was.
    struct Server
    {
        QLabel *label;
        const QLineEdit *host;
        int bit;
        bool needsFirmwareBit;   // normal picture only when the firmware reports the bit
        const char *error;
        const char *normal;
        const char *inactive;
    };
    // The main server has needsFirmwareBit false: a filled host and a clear bit 2 are enough for
    // its normal picture, whatever the mask says.
    const Server servers[] = {
        {ui->mainServerStatusLabel, ui->host0_ip_line, 2, false, ":/pict/svg/server_main_error.svg",
         ":/pict/svg/server_main.svg", ":/pict/svg/server_main_noactive.svg"},
        {ui->altServerStatusLabel, ui->url_line, 19, true, ":/pict/svg/server_alt_error.svg",
         ":/pict/svg/server_alt.svg", ":/pict/svg/server_alt_noactive.svg"},
        {ui->thirdServerStatusLabel, ui->url_line_3, 30, true, ":/pict/svg/server_third_error.svg",
         ":/pict/svg/server_third.svg", ":/pict/svg/server_third_noactive.svg"},
    };
    const quint32 reported = binding->statusBitMask();
    // Example: the host is filled and bit 19 is clear in the word. If bit 19 is set in the mask,
    // the alternative server gets its normal picture; if it is clear there too, the inactive one
    // with the "not set" tip.
    for (const Server &s : servers) {
        const bool hasHost = !s.host->text().isEmpty();
        if (bit(status, s.bit)) {
            if (hasHost)
                setPicture(s.label, s.error, named(s.bit, 2));
        } else if (hasHost && (!s.needsFirmwareBit || bit(reported, s.bit))) {
            setPicture(s.label, s.normal, named(s.bit, 1));
        } else {
            setPicture(s.label, s.inactive, statusBitText(s.bit, 0) + QStringLiteral(": ") + tr("Не задано"));
        }
    }

    setPicture(ui->remoteStatusLabel, bit(status, 20) ? ":/pict/svg/server_config.svg"
                                                : ":/pict/svg/server_config_noactive.svg",
         named(20, bit(status, 20) ? 2 : 1));
    setPicture(ui->updateStatusLabel, bit(status, 22) ? ":/pict/svg/server_update.svg"
                                                : ":/pict/svg/server_update_noactive.svg",
         named(22, bit(status, 22) ? 2 : 1));

    // Bit 6 outranks bit 5: 0x60 shows the static route with bit 6's text, 0x20 the invalid one,
    // and with both clear the coordinates count as valid. The picture below repeats this order.
    const QString fix = bit(status, 6) ? statusBitText(6, 2) : bit(status, 5) ? statusBitText(5, 2)
                                                                              : statusBitText(5, 1);
    setPicture(ui->fixStatusLabel,
         bit(status, 6) ? ":/pict/svg/route static.svg" : bit(status, 5) ? ":/pict/svg/route no valid.svg"
                                                                         : ":/pict/svg/route valid.svg",
         tr("Координаты: ") + fix);
}

// The list must name each label that updateStatusLabels paints, or an icon left out would go on
// showing the last known state.
void MainWindow::showStatusWordUnknown()
{
    for (QLabel *label : {ui->powerStatusLabel, ui->batStatusLabel, ui->simStatusLabel, ui->roamingStatusLabel,
                          ui->mainServerStatusLabel, ui->altServerStatusLabel, ui->thirdServerStatusLabel,
                          ui->remoteStatusLabel, ui->updateStatusLabel, ui->fixStatusLabel}) {
        label->clear();
        label->setToolTip(tr("Состояние неизвестно"));
    }
    ui->powerStat_lbl->setText(QStringLiteral("-"));
}
