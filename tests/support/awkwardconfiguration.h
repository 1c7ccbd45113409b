#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class TrackerModel;

// Configuration values that try whether the configurator hands a tracker's
// values back unchanged: the protocol's own words and separators inside
// values, blanks at the ends, Cyrillic, the longest name the form takes,
// numbers at their bounds, empty optional pieces, a list with an empty place,
// a call list longer than the form's, and a few values that no set
// command can carry as they are (those must not be written at all).
// `variant` (0 or 1) picks one of two sets, so trackers meet different ones.
// Lists are given as the tracker keeps them, without trailing empty fields.
void loadAwkwardConfiguration(TrackerModel &model, int variant);

// Every state key whose value differs between two states of a tracker, as
// "key: "before" became "after"", in key order; empty when they are equal.
QStringList stateDifferences(const QMap<QString, QString> &before, const QMap<QString, QString> &after);
