// The baseline: an empty main window of the same size; says "shown" and ends
// once it has painted its first frame.
#include "firstpaint.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setFixedSize(960, 600);
    new FirstPaintReporter(&window);
    window.show();
    return app.exec();
}
