// Server and mobile-operator presets of the catalogue: one combo entry per
// preset plus the custom entry "Другой"; picking one fills its lines.
#include "formbinding.h"

#include "db_worker.h"
#include "platform/appdir.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QLineEdit>

namespace {

// Fills the operator and server combo boxes from the catalogue and copies a picked preset into the
// form's lines. The entries follow the order of the stored preset lists, so a combo index is also
// a preset index, and the custom entry comes after them. The apply methods rely on this: an index
// outside the list gives an empty preset, which clears the lines. Each pick then captures the
// group it changed. An icon path starting with a colon is a Qt resource, others are taken relative
// to the application's directory.
QIcon presetIcon(const QString &path, const FormBinding::IconLoader &iconFor)
{
    if (path.isEmpty())
        return QIcon();
    const QString file =
        path.startsWith(QLatin1Char(':')) ? path : Platform::applicationDir() + QLatin1Char('/') + path;
    // A picture that cannot be loaded gives an empty icon.
    if (!QFile::exists(file))
        return QIcon();
    return iconFor ? iconFor(file) : QIcon(file);
}

} // namespace

// Expects empty combo boxes and a single call: entries are appended without clearing, so leftovers
// would shift the indexes away from the presets, and repeated connections would apply a pick
// twice.
void FormBinding::loadPresets(const IconLoader &iconFor)
{
    providers = db->getProviderList();
    gpsServers = db->getGpsList();

    QComboBox *operators[2] = {combo(QStringLiteral("provider0Box")), combo(QStringLiteral("provider1Box"))};
    for (const GPRS_CONFIG &p : qAsConst(providers)) {
        const QIcon icon = presetIcon(p.icon, iconFor);
        for (QComboBox *c : operators) {
            if (c) {
                addTranslatedItem(c, "DB_Worker", p.name);
                // The entry just appended is the last one, hence count() - 1.
                c->setItemIcon(c->count() - 1, icon);
            }
        }
    }
    QComboBox *servers[3] = {combo(QStringLiteral("mainGpsServiceComboBox")),
                             combo(QStringLiteral("altGpsServicecomboBox")),
                             combo(QStringLiteral("thirdGpsServicecomboBox"))};
    for (const GPS_CONFIG &g : qAsConst(gpsServers)) {
        const QIcon icon = presetIcon(g.icon, iconFor);
        for (QComboBox *c : servers) {
            if (c) {
                addTranslatedItem(c, "DB_Worker", g.name);
                c->setItemIcon(c->count() - 1, icon);
            }
        }
    }
    // QT_TRANSLATE_NOOP only marks the text for the translation tools; the source text itself is
    // handed on together with its context.
    const QString other = QString::fromUtf8(QT_TRANSLATE_NOOP("MainWindow", "Другой"));
    for (QComboBox *c : operators) {
        if (c)
            addTranslatedItem(c, "MainWindow", other);
    }
    for (QComboBox *c : servers) {
        if (c)
            addTranslatedItem(c, "MainWindow", other);
    }

    // Only the user's pick copies a preset; a fill by code selects silently.
    if (operators[0])
        connect(operators[0], qOverload<int>(&QComboBox::activated), this, &FormBinding::setGprsData0);
    if (operators[1])
        connect(operators[1], qOverload<int>(&QComboBox::activated), this, &FormBinding::setGprsData1);
    if (servers[0])
        connect(servers[0], qOverload<int>(&QComboBox::activated), this, &FormBinding::setGpsServer0);
    if (servers[1])
        connect(servers[1], qOverload<int>(&QComboBox::activated), this, &FormBinding::setGpsServer1);
    if (servers[2])
        connect(servers[2], qOverload<int>(&QComboBox::activated), this, &FormBinding::setGpsServer2);
}

// With three providers, 0 to 2 pick a preset, while 3 (the custom entry) and -1 leave a default
// one, whose fields empty the lines for the user to fill in.
void FormBinding::applyOperator(int providerIndex, int sim)
{
    const GPRS_CONFIG preset =
        providerIndex >= 0 && providerIndex < providers.size() ? providers.at(providerIndex) : GPRS_CONFIG();
    const QString n = QString::number(sim);
    setLine(QStringLiteral("gprs") + n + QStringLiteral("_apn_line"), preset.apn);
    setLine(QStringLiteral("gprs") + n + QStringLiteral("_login_line"), preset.user);
    setLine(QStringLiteral("gprs") + n + QStringLiteral("_pass_line"), preset.pass);
    // Captured once, after all three lines are set, so the group does not mix the old preset with
    // the new one.
    captureRow(QStringLiteral("gprs_settings_") + n);
}

// The three servers differ only in the line names passed in; they share one group, so a pick for
// any of them captures server_params as a whole.
void FormBinding::applyServer(int serverIndex, const QString &hostLine, const QString &portLine)
{
    const GPS_CONFIG preset =
        serverIndex >= 0 && serverIndex < gpsServers.size() ? gpsServers.at(serverIndex) : GPS_CONFIG();
    setLine(hostLine, preset.ip);
    setLine(portLine, preset.port);
    captureRow(QStringLiteral("server_params"));
}

void FormBinding::setGprsData0(int providerIndex)
{
    applyOperator(providerIndex, 0);
}

void FormBinding::setGprsData1(int providerIndex)
{
    applyOperator(providerIndex, 1);
}

void FormBinding::setGpsServer0(int serverIndex)
{
    applyServer(serverIndex, QStringLiteral("host0_ip_line"), QStringLiteral("port0_line"));
}

void FormBinding::setGpsServer1(int serverIndex)
{
    applyServer(serverIndex, QStringLiteral("url_line"), QStringLiteral("url_port_line"));
}

void FormBinding::setGpsServer2(int serverIndex)
{
    applyServer(serverIndex, QStringLiteral("url_line_3"), QStringLiteral("url_port_line_3"));
}
