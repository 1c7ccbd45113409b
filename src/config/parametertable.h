#pragma once

// One description per parameter group of the tracker's configuration: its
// element and attribute names, its read and write commands, what kind of
// value each attribute holds and the rule it must keep, and the widgets of
// the main form that show it. The link parses and builds the regular groups
// from it, the form binding fills and captures them from it; a value is
// checked by its attribute's rules (what it may hold, what may be typed).
//
// Adding a plain parameter to an existing group is one more Attribute in its
// row (and its widget in the form); see the README.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace ParameterTable {

enum class WriteMark { IfSupported, Always, None };

// What an attribute holds; the rule below narrows it.
enum class Kind {
    Text,     // free text (names, hosts, access points)
    Number,   // decimal number, read from a line or a slider
    Flag,     // "0" or "1", read from a check box
    Choice,   // the position of an entry in a list of choices
    List      // one of several numbered values kept in order (addresses, phone numbers)
};

// When an edit of a line is taken over into the pending changes.
enum class Capture { Finished, Typed, Off };

struct Attribute
{
    QString name;
    Kind kind = Kind::Text;
    QString widget;          // object name; "%1" stands for the instance of two-instance groups
    qint64 min = 0;
    qint64 max = -1;         // below min: no range
    int maxLength = 0;       // 0: no limit
    QString pattern;         // what a typed value must match when not empty; empty: anything
    QString holds;           // what any value (typed, read or from a file) must match when not empty
    QString separators;      // characters the set command or its answer use between values
    bool emptyAllowed = false;   // an empty value may be typed (a name, a login, a list entry)
    bool optional = false;       // a group may leave it out (the command then leaves it out too)
    // The caption of a value the form has no widget for, as it stands where
    // it is shown (a column of a dialog); a text of the context "MainWindow".
    QString caption;

    bool hasRange() const { return max >= min; }
};

struct Group
{
    QString element;          // tag; for two-instance groups the base name, e.g. "gprs_settings_"
    bool twoInstances = false;
    QStringList attributes;   // names, in the order the answer gives them
    QVector<Attribute> fields;
    quint16 readNumber = 0;
    quint16 writeNumber = 0;  // 0 for read-only groups
    WriteMark writeMark = WriteMark::IfSupported;
    QString readText;         // getter text without index or password; the answer's keyword
    bool openEnded = false;   // the answer gives as many values as it has pieces
    QString separators;       // for attributes the row does not describe (numbered list entries)
    QString listWidget;       // the widget showing numbered entries that have none of their own

    // The regular answer: readText opens it, answerKey is taken off, the rest
    // split at commas (one attribute: the whole rest).
    QString answerKey;
    bool dropBlanks = false;      // the answer's blanks are layout, not values
    bool piecesPresent = false;   // one attribute per piece the answer has, not all of them
    bool dropEmptyPieces = false; // an empty piece is a place the tracker leaves out: the next one moves up

    // Groups whose answer, command or form side does not follow the regular
    // path; the link and the binding keep a named function for each of them.
    bool ownAnswer = false;
    bool ownCommand = false;
    bool ownFill = false;
    bool ownCapture = false;

    QVector<int> formNumbers;     // the form's group numbers, one per instance
    QVector<int> moreFormNumbers; // further numbers that name an instance, in the same order
    Capture capture = Capture::Finished;

    // Two numbers of the group that keep an order: the first may not exceed
    // the second (the moving period and the parked one, the two input limits).
    QString notAbove;
    QString notBelow;

    // For the group's name where the form does not tell it by its values'
    // widgets: the widget showing a group whose values have none ("%1": the
    // instance), the caption of what shows a group the main form does not,
    // and each instance as the form names it where no box of its own does
    // (texts of the context "MainWindow").
    QString shownBy;
    QString shownIn;
    QStringList instanceNames;

    const Attribute *field(const QString &name) const;
    // The tag of an instance ("gprs_settings_1"); the element itself for one-instance groups.
    QString tag(int instance) const;
    // The object name of an attribute's widget for an instance.
    QString widgetOf(const Attribute &a, int instance) const;
};

const QVector<Group> &groups();
// The table in use; tests and the README's recipe add rows to a copy and put it here.
void setGroups(const QVector<Group> &table);
void resetGroups();

const Group *groupForNumber(quint16 cmd);           // by read or write number; nullptr if none
const Group *groupForElement(const QString &tag);   // by exact tag (instance suffix included)
// The group behind a form group number (or a further one), and which of its instances.
const Group *groupForFormNumber(int number, int *instance = nullptr);
// The instance a tag names (0 for one-instance groups, -1 when it names none).
int instanceOf(const Group &group, const QString &tag);

// The object name of the widget that shows an attribute of a group tag
// ("gprs_settings_1", "apn" -> "gprs1_apn_line"); empty when none does.
QString widgetFor(const QString &tag, const QString &attribute);

// The widget that stands for a group as a whole: its list's, else its first
// attribute's; empty when none.
QString groupWidgetFor(const QString &tag);

// How the person knows a value (an empty attribute: its group), for the
// sentences below: the window names the page and the field's caption. Without
// a namer, or where it knows no field, the tag and attribute themselves.
using FieldNamer = std::function<QString(const QString &tag, const QString &attribute)>;
void setFieldNamer(FieldNamer namer);
QString shownName(const QString &tag, const QString &attribute = QString());
// A name or value set in the quote marks of the language installed (the
// sentences' own texts carry theirs in their translation).
QString quoted(const QString &text);

// The values a choice may be given where the form offers them (the entries of
// its list as the firmware profile filled it); an empty list when the form
// offers none, and then the choice keeps only its row's rule.
using ChoiceLister = std::function<QStringList(const QString &tag, const QString &attribute)>;
void setChoiceLister(ChoiceLister lister);

// Two kinds of rules.
//
// What a value may hold: anything a tracker's answer to its group can give and
// the set command carries unchanged, blanks at its ends included. Judged for a
// typed value, a file and the tracker alike; a value that breaks it is text
// where a number is needed, a number, choice or flag code the configurator
// cannot take as a 32-bit number, or a text longer than any answer carries.
// Separators and the order of list places are judged by unwritableValue()
// (configdocument.h).
//
// What a person may type: the form's ranges, lengths, patterns, lists and the
// order of two numbers. Judged only on what is typed; a value from the tracker
// or a file outside them is shown whole, marked, and written back as it is.

// Every kind of blank (a no-break space, a tab, a thin or ideographic space:
// QChar::isSpace) is what a plain blank is, in the form, in files and in the
// command: the value with each one made a plain blank. Line breaks stay what
// they are.
QString withPlainBlanks(const QString &value);
QStringList withPlainBlanks(const QStringList &values);
// A value that holds only blanks, or nothing.
bool isBlankOnly(const QString &value);

// Why a value cannot be held by that attribute, as a sentence for the user;
// empty when it can (an empty value always can: an answer may give one).
QString holdBreach(const QString &tag, const Attribute &attribute, const QString &value);
// Every such breach among a group's name, value, ... pairs, one sentence each;
// attributes named in `kept` hold what the tracker holds and are not judged.
QStringList holdBreaches(const QString &tag, const QStringList &pairs, const QStringList &kept = QStringList());

// Why a typed value breaks its attribute's typing rule (kind, range, length,
// characters, an empty value where none may be typed, a choice outside its
// list) or what it may hold, as a sentence for the user; empty when it keeps
// both. Also used to mark a shown value that lies outside what may be typed.
QString ruleBreach(const QString &tag, const Attribute &attribute, const QString &value);
// Each value's own typing breach among a group's name, value, ... pairs, one
// sentence each; attributes named in `kept` are not judged.
QStringList valueBreaches(const QString &tag, const QStringList &pairs, const QStringList &kept = QStringList());
// Why the group's two ordered numbers are the wrong way round; empty when they are not.
QString orderBreach(const QString &tag, const QStringList &pairs, const QStringList &kept = QStringList());
// Every typing breach among a group's name, value, ... pairs (the order of its
// two ordered numbers included), one sentence each. Attributes named in `kept`
// hold what the tracker holds and are not judged: they are written back only
// as they were.
QStringList ruleBreaches(const QString &tag, const QStringList &pairs, const QStringList &kept = QStringList());
// The same joined into one text; empty when the group keeps every rule.
QString ruleBreach(const QString &tag, const QStringList &pairs, const QStringList &kept = QStringList());
// The value of a name in name, value, ... pairs (the last one wins, as on an
// element); false when the pairs do not name it.
bool pairValue(const QStringList &pairs, const QString &name, QString *value);
// The attributes a group must give to be written and does not, as the person knows them.
QStringList missingAttributes(const QString &tag, const QStringList &pairs);
// The names of the attributes a group goes on holding when it does not give
// them (all but those the command may leave out, and list places).
QStringList keptWhenMissing(const QString &tag, const QStringList &pairs);
// A list the tracker's read missed, added to: the tracker's list as `read`,
// with each number of `edit` it does not hold put in its next free place, in
// order, and the edit's other values over the read ones. False (and `merged`
// untouched) when the numbers added find no free place.
bool addedToList(const QString &tag, const QStringList &read, const QStringList &edit, QStringList *merged);
// The characters no value of that attribute may hold.
QString separatorsOf(const QString &tag, const QString &attribute);

// Elements that identify the tracker; they are in every read and file, and never written.
bool isIdentification(const QString &tag);

} // namespace ParameterTable
