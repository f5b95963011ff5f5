#pragma once
// How the program reads a picture file by name: the decoder is chosen by the
// name's extension (.bmp a Windows bitmap, .jpg or .jpeg a JPEG, nothing
// else), and the size the header claims is checked before a pixel is
// decoded. A file that ends before its pixels do, or a JPEG whose data the
// decoder finds damaged, is refused: nothing is shown that was not read from
// the file. The picture control and dpu-questions both read through here, so
// the teachers' check refuses what the program would refuse, in its words.
//
// Needs QtGui for the decoders, but no window: the tool links it without
// the widgets.

#include <QImage>
#include <QSize>
#include <QString>

#include <string>

namespace dpu {

// Far larger than any picture the program shows (none is wider than 800
// pixels): a damaged or hostile header may claim any size.
inline constexpr int MaxPictureSide = 8192;
inline constexpr qint64 MaxPicturePixels = qint64{4096} * 4096;
// A progressive JPEG is decoded once per scan over the whole picture, so the
// work grows with the scans, not the pixels; the encoders' own scripts use
// about ten.
inline constexpr int MaxJpegScans = 100;

enum class PictureFault {
    None,
    UnknownExtension,  // not .bmp, .jpg or .jpeg (an empty name included)
    Missing,           // no such file
    NotAFile,          // something else at the name: a folder, a pipe, a device
    TooLarge,          // the header claims more than the limits above
    TooManyScans,      // a JPEG of more than MaxJpegScans scans
    NotValid,          // cut short, damaged, or not a picture at all
};

struct PictureFile {
    QImage image;  // null unless fault is None
    PictureFault fault{PictureFault::None};
    QString extension;    // lower case, without the dot
    QSize claimedSize;    // with TooLarge: the size the header claims
    int scans{0};         // with TooManyScans: how many the file has
    QString decoderError; // with NotValid: what is wrong, in the decoder's words
    // The program's error text for the fault (UTF-8, no closing full stop),
    // e.g. "Picture big.bmp is too large: 9000 x 10 pixels"; empty with None.
    std::string message;
};

// name: as the program names the file; it is what the messages show.
// folder: where the file lies; empty for the current folder.
PictureFile readPictureFile(const QString& name, const QString& folder = {});

// The name of the same picture drawn at twice the density, for screens with
// more than one device pixel to a window pixel: "@2x" before the extension
// ("r1.bmp" -> "r1@2x.bmp", ":/stored/emblem.bmp" -> ":/stored/emblem@2x.bmp").
QString doubleDensityName(const QString& name);

// The double-density picture beside name, read by the same rules as name
// itself, when it is exactly twice the size of the picture name gave
// (baseSize). Otherwise, missing, damaged or of another size alike, a null
// image and no error: the picture the program names is name.
QImage readDoubleDensityPicture(const QString& name, QSize baseSize, const QString& folder = {});

}  // namespace dpu
