/*
 * Reduces a picture to 8-bit colour with a palette computed from its own pixels. Colours are
 * counted, sorted into one entry list, and the list is cut into boxes, each a run of indices that
 * ends up as one averaged palette colour. A split reorders entries only inside the box being
 * split, so the other boxes' indices stay valid. A box must be measured before it is compared or
 * averaged, as both read its stored weight.
 */
#include "palette.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace stagepics {
namespace {

struct Entry {
    QRgb colour;
    qint64 count;
};

int channel(QRgb c, int which)
{
    return which == 0 ? qRed(c) : which == 1 ? qGreen(c) : qBlue(c);
}

// One box of the colour cube: a run of the entry list.
struct Box {
    std::size_t begin;
    // One past the last entry, so end - begin is the number of distinct colours.
    std::size_t end;
    int widest{0};
    int range{0};
    qint64 weight{0};
};

void measure(const std::vector<Entry>& entries, Box& box)
{
    std::array<int, 3> lo{255, 255, 255};
    std::array<int, 3> hi{0, 0, 0};
    box.weight = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], channel(entries[i].colour, c));
            hi[c] = std::max(hi[c], channel(entries[i].colour, c));
        }
        box.weight += entries[i].count;
    }
    box.widest = 0;
    for (int c = 1; c < 3; ++c) {
        // Strictly greater, so on a tie the earlier channel wins, red first.
        if (hi[c] - lo[c] > hi[box.widest] - lo[box.widest])
            box.widest = c;
    }
    box.range = hi[box.widest] - lo[box.widest];
}

QRgb average(const std::vector<Entry>& entries, const Box& box)
{
    double r{0}, g{0}, b{0};
    for (std::size_t i = box.begin; i < box.end; ++i) {
        r += qRed(entries[i].colour) * double(entries[i].count);
        g += qGreen(entries[i].colour) * double(entries[i].count);
        b += qBlue(entries[i].colour) * double(entries[i].count);
    }
    const double n{double(box.weight)};
    // Adding 0.5 rounds to nearest: 10 counted three times and 20 once average 12.5, stored as 13.
    return qRgb(int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5));
}

}  // namespace

QImage toIndexed256(const QImage& image)
{
    const QImage rgb{image.convertToFormat(QImage::Format_RGB32)};
    // Keys have the alpha byte forced to 0xff, so they equal the qRgb values removed below.
    QHash<QRgb, qint64> histogram;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++histogram[line[x] | 0xff000000u];
    }
    // White and black are kept apart, exact.
    histogram.remove(qRgb(255, 255, 255));
    histogram.remove(qRgb(0, 0, 0));
    std::vector<Entry> entries;
    entries.reserve(histogram.size());
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        entries.push_back({it.key(), it.value()});
    // Hash order can differ between runs; sorting makes the splits, and so the palette,
    // repeatable.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.colour < b.colour; });

    // Leaves two of the 256 slots for white and black.
    constexpr std::size_t MaxBoxes{254};
    std::vector<Box> boxes;
    if (!entries.empty()) {
        boxes.push_back({0, entries.size()});
        measure(entries, boxes.back());
    }
    while (boxes.size() < MaxBoxes) {
        // Split the box whose colours spread widest, weighted by how much of
        // the picture it covers, so large gradients get more shades.
        auto worst = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            // Range 30 over 10000 pixels scores 3000 and beats range 100 over 400 pixels, which
            // scores 2000.
            return double(a.range) * std::sqrt(double(a.weight)) < double(b.range) * std::sqrt(double(b.weight));
        });
        // The end test comes first because a picture of only black and white has no boxes. A top
        // score of zero means no box can be split, so the palette may stay short.
        if (worst == boxes.end() || worst->end - worst->begin < 2 || worst->range == 0)
            break;
        Box box{*worst};
        const int c{box.widest};
        std::sort(entries.begin() + long(box.begin), entries.begin() + long(box.end),
                  [c](const Entry& a, const Entry& b) { return channel(a.colour, c) < channel(b.colour, c); });
        qint64 half{0};
        std::size_t split{box.begin + 1};
        // Stops before the last entry so the high half is never empty: counts 1, 1, 1, 9 split
        // after the third.
        for (std::size_t i = box.begin; i < box.end - 1; ++i) {
            half += entries[i].count;
            split = i + 1;
            if (half * 2 >= box.weight)
                break;
        }
        Box low{box.begin, split};
        Box high{split, box.end};
        measure(entries, low);
        measure(entries, high);
        *worst = low;
        // Comes after the write through worst, since growing the vector can invalidate that
        // iterator.
        boxes.push_back(high);
    }

    QList<QRgb> palette{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    for (const Box& box : boxes)
        palette.push_back(average(entries, box));
    QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither);
    // The bytes that pad each row to a multiple of 4 are left as the memory
    // was, and the bitmap writer stores them: zeroed, one drawing gives one file.
    for (int y = 0; y < indexed.height(); ++y)
        std::memset(indexed.scanLine(y) + indexed.width(), 0, indexed.bytesPerLine() - indexed.width());
    return indexed;
}

}  // namespace stagepics
