#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>

#include <array>

namespace dpu {

// The 16 colours every Windows icon of 4 bits per pixel assumes.
inline constexpr std::array<QRgb, 16> kVgaPalette{
    0xff000000, 0xff800000, 0xff008000, 0xff808000,
    0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
    0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};

// Index into kVgaPalette of the colour closest to rgb (alpha ignored).
int nearestVgaIndex(QRgb rgb);

// A Windows .ico file holding one image of 16 colours with a transparency
// mask taken from alpha (opaque from 128 up). Qt writes no such icons itself.
// Returns an empty array if the image is empty or bigger than 256 x 256.
QByteArray encodeIco16(const QImage &image);

} // namespace dpu
