// The toolkit's own floor for the start-up benchmark: a bare Qt 6 Widgets
// window of the viewer's size showing one label, on red so that first_frame
// sees its first frame. startup_compare.sh builds and times it.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Pelk Viewer"));
    label.setAlignment(Qt::AlignCenter);
    label.setAutoFillBackground(true);
    QPalette pal = label.palette();
    pal.setColor(QPalette::Window, QColor(220, 40, 40));
    label.setPalette(pal);
    label.resize(1002, 617);
    label.show();
    return app.exec();
}
