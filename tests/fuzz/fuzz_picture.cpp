// Any bytes as a picture file, loaded through the picture control the way the
// windows load theirs. The first byte picks the name: even ".bmp", odd ".jpg";
// with its second bit set the bytes are also read as the double-density
// version of the picture shown. The rest is the file. A bad
// picture gives the control's error and leaves the picture shown before;
// nothing may crash, allocate without bound, or decode without bound (a JPEG
// of many scans).

#include "core/failure.h"
#include "toolkit/controls.h"
#include "toolkit/picture_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

tk::Picture& picture()
{
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static tk::Picture* control = new tk::Picture(nullptr, QRect(8, 40, 433, 209));
    (void)app;
    return *control;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    tk::Picture& control = picture();
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath((data[0] % 2 == 0) ? QStringLiteral("fuzz.bmp")
                                                                          : QStringLiteral("fuzz.jpg"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
    }
    volatile int seen = 0;
    try {
        control.loadFromFile(path);
        // Draw it, as the window would.
        seen = seen + control.grab().width() + control.width() * control.height();
    } catch (const dpu::Failure& failure) {
        seen = seen + static_cast<int>(std::char_traits<char>::length(failure.what()));
    }
    if (data[0] & 2) {
        const QString name = QFileInfo(path).fileName();
        const QString sharper = QDir(folder.path()).filePath(dpu::doubleDensityName(name));
        QFile::remove(sharper);
        if (QFile::rename(path, sharper)) {
            const QImage image = dpu::readDoubleDensityPicture(name, control.pixmap().size(), folder.path());
            seen = seen + image.width();
            QFile::remove(sharper);
        }
    }
    QFile::remove(path);
    return 0;
}
