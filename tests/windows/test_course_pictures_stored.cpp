// The course windows load their pictures from inside the program under these
// names; a renamed or dropped resource would leave a window empty.

#include "core/course_picture_files.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

TEST(StoredCoursePictures, AreInsideTheProgramUnderTheirNames)
{
    for (const dpu::CoursePictureFile& c : dpu::CoursePictureFiles) {
        const QImage image{dpu::storedCoursePicture(c)};
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size(), c.size) << c.name;
        EXPECT_EQ(image.format() == QImage::Format_Indexed8, c.indexed) << c.name;
    }
}
