// Writes the program's icon as the PNG that desktop icon themes take.
// Usage: zanvik-icon-png ICON.ico SIZE OUT.png
// Exits 0 after writing OUT.png; exits 1, writing nothing, when the icon cannot be read or is
// not SIZE × SIZE pixels (the theme folder the file goes into names its size).
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv); // the image format plugins are found through it
    if (argc != 4) {
        std::fputs("usage: zanvik-icon-png ICON.ico SIZE OUT.png\n", stderr);
        return 1;
    }
    const int size = QString::fromLocal8Bit(argv[2]).toInt();
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const QImage icon = reader.read();
    if (icon.isNull()) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1],
                     reader.errorString().toLocal8Bit().constData());
        return 1;
    }
    if (icon.width() != size || icon.height() != size) {
        std::fprintf(stderr, "%s is %d x %d, not %d x %d\n", argv[1], icon.width(), icon.height(),
                     size, size);
        return 1;
    }
    if (!icon.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
