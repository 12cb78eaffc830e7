// The least a Qt Widgets program shows: a window with one label. The
// benchmark starts it beside the real program to see what the program's own
// start-up costs on top of Qt's.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    new QLabel(QStringLiteral("0"), &window); // a child of the window, gone with it
    window.resize(600, 624);
    window.show();
    return QApplication::exec();
}
