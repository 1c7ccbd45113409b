#pragma once
#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <functional>

// Makes one configuration element in `doc` (not inserted anywhere).
// `list` is a flat name, value, name, value, ... list; each pair becomes an
// attribute (a later pair with the same name wins, a missing last value is
// empty). A non-empty `text` becomes the element's text content.
QDomElement createConfigElement(QDomDocument &doc, const QString &tagName,
                                const QStringList &list, const QString &text = QString());

// A configuration document is flat: the root "configuration" and one element
// per parameter group below it, nothing deeper. Checks raw bytes with a
// streaming reader before a DOM parser sees them (a recursive parser or
// serialiser would run out of stack on a deeply nested file); empty when the
// bytes are well-formed XML of that depth, else why they are not.
QString configurationShapeError(const QByteArray &bytes);

// The element's attributes as name, value, name, value, ...
QStringList attributePairs(const QDomElement &element);

// An attribute of the configuration document whose value is a secret (the
// mobile network password): it never appears in a log line.
bool isSecretAttribute(const QString &name);
// The value as it may appear in a log line.
QString maskedAttributeValue(const QString &name, const QString &value);

// Why the tracker could not take a configuration element as it stands, as
// sentences for the user (one a field, each on its line), or an empty text.
// Its set command separates values with characters of its own (a comma
// between pieces, a colon between host and port, a blank the answer drops;
// every kind of blank counts as one), and some groups keep places by
// position (a server's address and port together, the protocols in order, a
// limit of places); a value that breaks either would reach the tracker as
// something else. An empty place of an address list is kept as one. Tags the
// tracker is never sent pass.
QString unwritableValue(const QString &tag, const QStringList &pairs);
QString unwritableValue(const QDomElement &element);
// The part of unwritableValue() that is about one value alone, whatever its
// group holds beside it (a separator inside it, a name's framing quote),
// rather than about the group as a whole (an address without its port, a gap).
QString unwritablePiece(const QString &tag, const QStringList &pairs);

// Why a group of an opened file is not taken for writing, as a sentence for
// the user, or an empty text: a group the configurator does not know, a value
// with a line break or another control character, a value the command cannot
// carry (unwritableValue), or a value its attribute cannot
// hold (text where a number is needed, every one named). The form's typing
// rules are not judged: a file holds what a tracker held. An attribute the
// group lacks is not changed (withKeptValues). A value equal to the one the
// tracker holds (`held`, the tracker's element of that tag) is not judged:
// written back, it changes nothing. The tracker's identification passes.
QString fileGroupRefusal(const QDomElement &element, const QDomElement &held = QDomElement());
// The attributes of `element` whose values `held` holds as they are.
QStringList heldAttributes(const QDomElement &element, const QDomElement &held);
// The groups of an opened configuration that are to be written: a copy,
// every kind of blank in it made a plain one, without those
// fileGroupRefusal() refuses, without any group the file gives
// more than once, and without those `unsupported` names a reason for (groups
// the connected tracker's firmware does not take); the reasons go to
// `refusals`. A null document when none is left.
QDomDocument writableGroups(const QDomDocument &opened, QStringList *refusals,
                            const QDomDocument &held = QDomDocument(),
                            const std::function<QString(const QString &tag)> &unsupported = {});
// The changes as they are written: a group that lacks an attribute it goes on
// holding (a file's group that left it out) takes it from `held`, the
// configuration as the tracker was read, so what was not given is not changed.
// Where `held` lacks it too the group stays without it.
QDomDocument withKeptValues(const QDomDocument &changes, const QDomDocument &held);
