/*
 * Sets the window flags for the derived dialogs and, where dragging is enabled, moves the window
 * by the distance between the press point and the current mouse point.
 */
#include "dialogframe.h"

#include <QMouseEvent>

DialogFrame::DialogFrame(QWidget *parent, Frame frame)
    : QDialog(parent, frame == Frame::Frameless ? Qt::Window | Qt::FramelessWindowHint
                                                : Qt::WindowFlags())
{
}

void DialogFrame::finishFrame()
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void DialogFrame::mousePressEvent(QMouseEvent *event)
{
    if (!dragEnabled) {
        QDialog::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        dragOffset = event->pos();
}

void DialogFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragEnabled) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    // Window at x 100, pressed at 30, mouse now at 35: the window moves to 105 and keeps its size.
    setGeometry(pos().x() + event->x() - dragOffset.x(), pos().y() + event->y() - dragOffset.y(),
                width(), height());
}
