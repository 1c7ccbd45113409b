#pragma once
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ConfigDocuments;
class DeviceInterface;
class DeviceSession;
class DeviceStateController;
class QBuffer;
class QWidget;
namespace Ui {
class MainWindow;
}

// Moves the configuration between the tracker, the window's two documents
// (full configuration and pending changes) and files: read, take over what
// was read, write the pending changes, open and save.
//
// Pending changes stay pending until the tracker has taken them (it restarts
// after the write); a write that fails or a link that drops keeps them.
class ConfigActions : public QObject
{
    Q_OBJECT
public:
    ConfigActions(Ui::MainWindow *ui, ConfigDocuments *docs, DeviceInterface *link, DeviceSession *session,
                  QWidget *window, QObject *parent = nullptr);

    // Joins the link's read result and write report to this object and its
    // read and write requests to the link (unless the window routes them).
    void connectLink();

    QBuffer *xmlBuffer() const { return m_xmlBuffer; }
    // The window title naming the tracker ("Orvo500 SN: ...") in the current language.
    void setTitle();
    bool writeInFlight() const { return !m_writesInFlight.isEmpty(); }

    // Files larger than this are refused unread.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // Parses configuration text; null document and a reason when it is not one
    // (no parse, root not "configuration", or a value the tracker could not take).
    static QDomDocument parseConfiguration(const QByteArray &bytes, QString *error);

public slots:
    // The model number of the connected tracker (for the title) and whether
    // the configurator supports its firmware.
    void setFirmwareProfile(const QString &deviceId, bool supported);

    void readConfig();
    void readXmlBuffer(QBuffer *buffer);
    void writeConfig();
    void openFileSlot();
    // True when the configuration went into the file the user chose.
    bool saveFileSlot();
    // The close question's Yes: write the pending changes, quit after the restart.
    bool writeChangesAndQuit();
    // The end of the write handed over, as the link reports it: `written`
    // when the tracker took the changes and restarts with them; the elements
    // that did not go stay pending, those the firmware does not support are
    // reported and pending no more; `lineLost`: the write broke off with the link;
    // `confirmed`: what the tracker confirmed, also of a write broken off.
    void writeEnded(bool written, const QStringList &notWritten, const QStringList &unsupported, bool lineLost,
                    const QStringList &confirmed = {});


signals:
    void startReadConfiguration();
    // `addedLists`: lists the person only added numbers to, their tracker's never read.
    void startWriteConfiguration(QBuffer *buffer, const QStringList &addedLists);
    // The write was taken by the tracker (true) or did not get through (false).
    void writeFinished(bool confirmed);
    // A configuration (read or opened) is to be shown on the form.
    void configurationLoaded(const QDomElement &root);

private:
    bool mayReplaceChanges();
    void dropChangesOfAnotherTracker(const QDomDocument &read);
    bool mayWrite();
    bool handOverWrite();
    void failWrite();
    void confirmWrite();
    // Tells the person what did not go, once the state machine has settled.
    void reportWrite(bool completed);
    // What a write that did not complete leaves: the groups the tracker
    // confirmed, and every pending change that is not one of them as written.
    // Groups told apart (not read) are left out.
    QStringList brokenOffParts(const QStringList &toldApart) const;
    void groupReadAgain(const QString &tag, const QStringList &pairs);
    DeviceStateController *state() const;

    Ui::MainWindow *ui;
    ConfigDocuments *m_docs;
    DeviceInterface *m_link;
    DeviceSession *m_session;
    QWidget *m_window;
    QString m_deviceId;
    bool m_fwSupported = false;
    QBuffer *m_xmlBuffer;
    // What each write handed over and not yet ended holds, in the order the
    // link ends them: a write asked for during another waits behind it.
    QList<QDomDocument> m_writesInFlight;
    QDomDocument m_written;         // what the write ending now handed over
    QStringList m_failedTags;       // elements the link could not write
    QStringList m_unsupportedTags;  // elements the firmware does not support
    QStringList m_confirmedTags;    // elements the tracker confirmed
    QStringList m_refusedTags;      // elements the tracker answered "Wrong parameters!", this write
    QStringList m_notReadTags;      // groups never read, still not readable at write time
    QStringList m_fullListTags;     // lists whose numbers added found no free place
    bool m_lineLost = false;        // the write broke off with the link
    bool m_newSession = false;      // ... as the server announced a new session of the tracker
    QString m_changesFor;           // the tracker the pending changes are made for
};
