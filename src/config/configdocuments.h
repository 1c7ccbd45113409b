#pragma once
#include <QDomDocument>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// The configuration held by the main window: the full configuration and the
// pending changes, both flat "configuration" documents of one element per
// parameter group. Elements are only made, removed and replaced here.
class ConfigDocuments : public QObject
{
    Q_OBJECT
public:
    explicit ConfigDocuments(QObject *parent = nullptr);

    QDomDocument *configDoc() { return &config; }
    QDomDocument *changesDoc() { return &changes; }
    // What the tracker holds as far as this program knows: the last read, with
    // the groups it took of writes since. Null before any read.
    const QDomDocument &trackerDoc() const { return tracker; }

    // Appends an element to the end of the root, making the declaration and
    // the root "configuration" first when the document is null.
    static void addElement(QDomDocument *doc, const QString &elementName, const QStringList &params);
    // Removes the first element of the root with that name; anything missing changes nothing.
    static void delElement(QDomDocument *doc, const QString &elementName);

    // Records one changed group in both documents (it moves to their end).
    // Refused, with both documents untouched, when a name or value carries
    // text no tracker command may (TextSafety::commandRefusal): it would split,
    // cut or garble the command built from it.
    bool replaceElement(const QString &elementName, const QStringList &params);
    // Puts one group back in both documents as copies taken earlier show it
    // (a null element: the document had none), as an edit given up leaves it.
    void restoreElement(const QString &elementName, const QDomElement &known, const QDomElement &pending);

    // A configuration read from the tracker becomes what the tracker holds and
    // the full configuration; changes still pending (a write refused in part,
    // a link that dropped) stay pending and take their groups' place in the
    // full configuration, so the form shows what the next write sends (and
    // marks it against the tracker's). Returns how many are pending.
    int takeReadConfiguration(const QDomDocument &read);
    // The groups of a file that are to be written (writableGroups) take the
    // place of their groups in the full configuration and join the pending
    // changes; groups the file lacks keep their values and edits.
    void takeOpenedConfiguration(const QDomDocument &pending);

    // A group read on its own (one the read missed, read again before its
    // write): the tracker holds `pairs`; the full configuration shows them
    // with the group's pending values over them. Returns that group.
    // A list of `listsNotRead` shows the tracker's with the numbers added in it.
    QDomElement takeReadGroup(const QString &elementName, const QStringList &pairs);
    // The pending lists whose tracker's numbers were never read: the person
    // only added numbers to them, and a write adds them to the tracker's.
    QStringList listsNotRead() const;
    // The tracker took `written` (its restart ended the write): it holds that now.
    void takenByTracker(const QDomElement &written);
    // The group is pending no more (written, or not for this firmware).
    void dropChange(const QString &elementName);
    // Several groups at once (a write's end), told in one signal.
    void dropChanges(const QStringList &elementNames);

    // Pending changes exist exactly when the changes document serialises to text.
    bool hasPendingChanges() const;
    QString changesText() const;   // indented by one blank per level, as every writer does
    QString configText() const;
    void clearChanges();
    void clearConfig();

    // True when the text may become part of a tracker command line.
    static bool isCommandSafe(const QString &text);
    // "element/attribute" of the first attribute (or element text) carrying
    // text no command may, or an empty text when the document is clean; a
    // blank of any kind (a tab) counts as a plain one, as the value is taken.
    // For documents that come from a file before they are written to the tracker.
    static QString findUnsafeValue(const QDomDocument &doc);

signals:
    void elementReplaced(const QString &elementName);
    void changesCleared();
    void changesDropped(const QStringList &elementNames);
    void unsafeValueRefused(const QString &elementName);

private:
    QDomDocument config;
    QDomDocument changes;
    QDomDocument tracker;
    // The lists read again before their write, as that write sends them.
    QHash<QString, QStringList> addedLists;
};
