// A configuration file opened the way the window opens one: parsed and
// checked, its groups laid on the main form, and its pending changes built
// into write commands, each of them one line.
#include "boundform.h"
#include "fuzzwidgets.h"

#include "app/configactions.h"
#include "config/configdocument.h"
#include "config/configdocuments.h"
#include "config/db_worker.h"
#include "config/formbinding.h"
#include "config/parametertable.h"
#include "device/parametergroups.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/questions.h"
#include "platform/textsafety.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QMainWindow>
#include <QSet>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

BoundForm *g_form = nullptr;

QList<int> everyCommand()
{
    QList<int> list;
    for (const ParameterGroups::Row &r : ParameterGroups::rows())
        list << r.readNumber << r.writeNumber;
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::startWidgetApplication(argc, argv);
    static QTemporaryDir dir;
    QFile::copy(QStringLiteral(ORVO_FIXTURES_DIR "/devices.db"), dir.path() + QStringLiteral("/devices.db"));
    Platform::setApplicationDirOverride(dir.path());
    Platform::setMessageBoxHandler([](QMessageBox &) { return int(QMessageBox::No); });
    Platform::setQuestionHandler([](const Platform::Question &) { return int(Platform::No); });
    g_form = new BoundForm;
    g_form->binding->setBlockingNumberPrompt([](const QString &) { return QString(); });
    g_form->profile(QStringLiteral("1.2.10"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QList<int> supported = everyCommand();
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QString error;
    const QDomDocument doc = ConfigActions::parseConfiguration(bytes, &error);
    if (doc.isNull()) {
        FUZZ_CHECK(!error.isEmpty(), QStringLiteral("refused without a reason"));
        return 0;
    }
    if (!ConfigDocuments::findUnsafeValue(doc).isEmpty())
        return 0;

    // What the tracker could not take as it is stays off the pending changes:
    // a group taken is there once and holds only what its values may hold.
    const QDomDocument changes = writableGroups(doc, nullptr);
    QSet<QString> taken;
    for (QDomElement e = changes.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        FUZZ_CHECK(!taken.contains(e.tagName()), e.tagName());
        taken.insert(e.tagName());
        FUZZ_CHECK(fileGroupRefusal(e).isEmpty(), e.tagName());
    }
    ConfigDocuments &docs = g_form->docs;
    docs.takeOpenedConfiguration(changes);
    g_form->fill(docs.configDoc()->documentElement());

    if (docs.hasPendingChanges()) {
        docs.changesText();
        // As the write takes them: left-out values as the configuration shows them.
        const QDomDocument written = withKeptValues(*docs.changesDoc(), *docs.configDoc());
        const QDomElement root = written.documentElement();
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            const ParameterGroups::WriteCommand w = ParameterGroups::buildWriteCommand(e, supported, QStringLiteral("1234"));
            if (w.send)
                FUZZ_CHECK(Fuzz::isOneLine(w.text) && TextSafety::isCommandSafe(w.text)
                               && w.text == ParameterTable::withPlainBlanks(w.text),
                           w.text);
        }
    }
    docs.configText();
    return 0;
}
