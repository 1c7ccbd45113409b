/*
 * Builds the folder path and file names for the reports of a run and saves their bytes. The folder
 * path ends in a slash, so a name from fileName can be appended to it directly.
 */
#include "reportfiles.h"
#include "calibrationsetup.h"

#include "platform/appdir.h"
#include "platform/filewrite.h"

#include <QDir>
#include <QRegularExpression>

namespace ReportFiles {

QString reportsFolder()
{
    return Platform::applicationDir() + QStringLiteral("/calibration_reports/");
}

bool ensureReportsFolder(QString *error)
{
    const QString folder = reportsFolder();
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return true;
    if (error)
        *error = QStringLiteral("cannot make the folder %1").arg(folder);
    return false;
}

// An empty customer field still leaves its "_", so the later parts keep their places, while an
// empty word adds nothing. The time stops at minutes: the same customer, word and extension within
// one minute give the same name.
QString fileName(const CustomerData &customer, const QString &word, const QDateTime &when, const QString &extension)
{
    static const QRegularExpression unsafe(QStringLiteral("[~\"#%&*:<>?/\\{|}]+"));
    QStringList parts{customer.vehicleNum, customer.contrAgent, customer.installer1, customer.installer2};
    if (!word.isEmpty())
        parts << word;
    parts << when.toString(QStringLiteral("yyyy.MM.dd_hh-mm"));
    QString name = parts.join(QLatin1Char('_')) + extension;
    name.remove(unsafe);
    return name;
}

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    return Platform::writeWholeFile(path, bytes, error);
}

} // namespace ReportFiles
