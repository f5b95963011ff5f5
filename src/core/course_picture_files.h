#pragma once
// The study course's three large pictures as the program stores them: the
// name under ":/stored/course/", the size the window lays out for, and
// whether the file keeps to 256 colours. The windows, the drawing tool, the
// build's list of files and the tests all read them here.

#include <QLatin1StringView>
#include <QSize>
#include <QString>

#include <array>

namespace dpu {

struct CoursePictureFile {
    const char* name;
    QSize size;
    bool indexed;  // 256 colours; else true colour
};

// The rifle with bayonet and sling, the letters АК (the title pages).
inline constexpr CoursePictureFile RiflePicture{"rifle.bmp", {800, 230}, true};
// Eleven foreign variants under their countries' names.
inline constexpr CoursePictureFile VariantsPicture{"variants.bmp", {685, 510}, false};
// Magazine pouch with the case, oil bottle and sling, named.
inline constexpr CoursePictureFile AccessoriesPicture{"accessories.bmp", {420, 520}, true};

inline constexpr std::array<CoursePictureFile, 3> CoursePictureFiles{RiflePicture, VariantsPicture,
                                                                    AccessoriesPicture};

// Where the program finds the picture: ":/stored/course/rifle.bmp".
inline QString storedCoursePicture(const CoursePictureFile& picture)
{
    return QStringLiteral(":/stored/course/") + QLatin1StringView(picture.name);
}

}  // namespace dpu
