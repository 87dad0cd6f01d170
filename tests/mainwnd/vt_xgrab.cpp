// vt_xgrab <file.png>: writes a picture of the whole screen of the X display
// in DISPLAY (an Xvfb started by the test) through Qt's xcb platform.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vt_xgrab <file.png>\n");
        return 2;
    }
    QScreen* pScreen = QGuiApplication::primaryScreen();
    if (pScreen == nullptr)
        return 1;
    const QPixmap shot = pScreen->grabWindow(0);
    return !shot.isNull() && shot.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
