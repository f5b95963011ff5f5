#pragma once
// The eleven part pictures of the course's parts explorer, numbered as the
// explorer numbers them. Each is drawn on white at its fixed size.

#include <QImage>
#include <QString>

namespace partpics {

inline constexpr int PartPictureCount = 11;

// Part n (1..11): its file name "partN.bmp".
QString partPictureName(int part);

// Part n (1..11) drawn in true colour at its picture's size; at density 2
// with two pixels to each of the picture's, for high-density screens.
QImage drawPartPicture(int part, int density = 1);

// Parts 1..10 are stored with 256 colours, part 11 in true colour.
bool storedInTrueColour(int part);

}  // namespace partpics
