// The twelve question pictures stand on the test window's white ground: any
// dark pixel on their edge shows there as a stray line.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

namespace {

TEST(QuestionPictures, EndInWhiteOnEverySide)
{
    const QDir run{QStringLiteral(DPU_RUN_DIR)};
    // The twelve and their double-density versions.
    const QStringList names = run.entryList({QStringLiteral("q??_*.bmp")}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 24);
    for (const QString& name : names) {
        const QImage image{run.filePath(name)};
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        int dark = 0;
        for (int x = 0; x <= right; ++x)
            dark += qGray(image.pixel(x, 0)) < 240 || qGray(image.pixel(x, bottom)) < 240;
        for (int y = 0; y <= bottom; ++y)
            dark += qGray(image.pixel(0, y)) < 240 || qGray(image.pixel(right, y)) < 240;
        EXPECT_EQ(dark, 0) << name.toStdString();
    }
}

}  // namespace
