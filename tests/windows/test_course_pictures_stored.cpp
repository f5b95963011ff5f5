// The course windows load their pictures from inside the program under these
// names; a renamed or dropped resource would leave a window empty.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

TEST(StoredCoursePictures, AreInsideTheProgramUnderTheirNames)
{
    struct Case {
        const char* name;
        QSize size;
        bool indexed;  // 256 colours
    };
    const Case cases[]{
        {":/stored/course/rifle.bmp", {800, 230}, true},
        {":/stored/course/variants.bmp", {685, 510}, false},
        {":/stored/course/accessories.bmp", {420, 520}, true},
    };
    for (const Case& c : cases) {
        const QImage image{QString::fromLatin1(c.name)};
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size(), c.size) << c.name;
        EXPECT_EQ(image.format() == QImage::Format_Indexed8, c.indexed) << c.name;
    }
}
