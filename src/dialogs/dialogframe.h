#pragma once
#include <QDialog>
#include <QPoint>

// What every dialog of the configurator shares: built as a frameless window (its
// own title widget, title label and close button in the form stand in for the
// system frame) or as a plain framed one, never with the context-help button, and
// optionally moved by dragging with the left mouse button.
//
// A dialog derives from DialogFrame, calls ui->setupUi(this) and then
// finishFrame() in its constructor. It ends itself with deleteLater() after
// emitting its outcome signal; it never calls accept() or done().
class DialogFrame : public QDialog
{
    Q_OBJECT
public:
    enum class Frame { Frameless, Framed };

protected:
    explicit DialogFrame(QWidget *parent, Frame frame = Frame::Frameless);

    // Removes the context-help button that QDialog adds to the flags.
    void finishFrame();

    // Dialogs that can be moved by dragging their free area or title bar.
    void setDraggable(bool draggable) { dragEnabled = draggable; }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool dragEnabled = false;
    QPoint dragOffset;
};
