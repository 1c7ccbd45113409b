#pragma once
// The form's SVG pictures, read when they are first drawn rather than when the
// form is built: most of them are on pages or rows the first frame does not
// show, and parsing each file (several times over for an icon with a picture
// per mode) was a good part of the window's start.

#include <QIcon>
#include <QString>
#include <QVector>

class QListWidget;
class QWidget;

namespace MainForm {

struct IconFile
{
    QString path;
    QIcon::Mode mode = QIcon::Normal;
    QIcon::State state = QIcon::Off;
};

// An icon that draws exactly as one built by QIcon::addFile for each of
// `files` in turn, but reads its SVG files only when a mode of it is first
// drawn or measured, and then only the files of that mode and of the normal
// mode.
// Files other than SVG make an ordinary icon at once.
QIcon deferredIcon(const QVector<IconFile> &files);
QIcon deferredIcon(const QString &path);

// The navigation rows' icons, as the form's "rowPictures" property of the list
// gives them: per row, none, one picture, or "dark;light" (the light picture
// for the highlighted modes and the "on" state).
void setNavigationPictures(QListWidget *list);

// Sets the pictures that the form gives the widgets of a page through the
// properties "deferredPixmap" (a label's picture) and "deferredIcon" (a
// button's icon). Call it before the page is first shown.
void loadPagePictures(QWidget *page);

} // namespace MainForm
