// The floor of the start-up benchmark: the least a Qt Widgets program of the
// main window's size does before its window is visible (a main window holding
// a list, built with the program's flags).
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("minimal window"));
    window.setCentralWidget(new QListWidget(&window));
    window.resize(459, 395);
    window.show();
    return QApplication::exec();
}
