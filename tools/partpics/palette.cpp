/*
 * Turns a picture into a 256-colour indexed one with a palette made for that picture. toIndexed8
 * counts the pixels of each colour, medianCut groups those colours into boxes and averages each
 * box into a palette entry, and every pixel then gets the index of the nearest entry. White is
 * held out of the grouping and put first, so it stays exact whatever the other colours are.
 */
#include "palette.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace partpics {
namespace {

struct Entry {
    QRgb color;
    qint64 count;
};

int channel(QRgb c, int axis)
{
    return axis == 0 ? qRed(c) : axis == 1 ? qGreen(c) : qBlue(c);
}

// A box of the colour cube holding some of the picture's colours.
struct Box {
    std::vector<Entry> entries;

    // The spread between the lowest and highest value on one axis (0 red, 1 green, 2 blue); a box
    // with a single colour gives 0.
    int range(int axis) const
    {
        int low{255};
        int high{0};
        for (const Entry& e : entries) {
            low = std::min(low, channel(e.color, axis));
            high = std::max(high, channel(e.color, axis));
        }
        return high - low;
    }
    // On a tie the earlier axis stays, so red goes before green and green before blue.
    int widestAxis() const
    {
        int best{0};
        for (int axis = 1; axis < 3; ++axis) {
            if (range(axis) > range(best))
                best = axis;
        }
        return best;
    }
    qint64 weight() const
    {
        qint64 sum{0};
        for (const Entry& e : entries)
            sum += e.count;
        return sum;
    }
    // The average is weighted by pixels: red 10 on three pixels and 20 on one gives 12.5, rounded
    // to 13.
    QRgb mean() const
    {
        double r{0};
        double g{0};
        double b{0};
        const double total{static_cast<double>(weight())};
        for (const Entry& e : entries) {
            r += qRed(e.color) * static_cast<double>(e.count);
            g += qGreen(e.color) * static_cast<double>(e.count);
            b += qBlue(e.color) * static_cast<double>(e.count);
        }
        return qRgb(qRound(r / total), qRound(g / total), qRound(b / total));
    }
};

// Splits boxes until there are `size` of them: always the box whose widest
// side, weighted by how many pixels it holds, is largest, at its median.
QList<QRgb> medianCut(std::vector<Entry> colors, int size)
{
    std::vector<Box> boxes{Box{std::move(colors)}};
    while (static_cast<int>(boxes.size()) < size) {
        double best{-1};
        std::size_t chosen{0};
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // A box with one colour cannot be divided. When only such boxes remain, best stays at
            // -1 and the loop ends with fewer entries than asked for, each an exact colour.
            if (boxes[i].entries.size() < 2)
                continue;
            // The square root softens the pull of large areas: a range of 40 over 100 pixels
            // scores 400 and beats a range of 10 over 900 pixels, which scores 300.
            const double score{boxes[i].range(boxes[i].widestAxis()) * std::sqrt(static_cast<double>(boxes[i].weight()))};
            if (score > best) {
                best = score;
                chosen = i;
            }
        }
        if (best < 0)
            break;  // every box holds a single colour
        Box& box{boxes[chosen]};
        const int axis{box.widestAxis()};
        std::sort(box.entries.begin(), box.entries.end(),
                  [axis](const Entry& a, const Entry& b) { return channel(a.color, axis) < channel(b.color, axis); });
        const qint64 half{box.weight() / 2};
        qint64 sum{0};
        // Starting at 1 and stopping at size - 1 leaves at least one colour on each side. Counts
        // 5, 1, 1, 3 have half 5 and cut after the first colour; counts 1, 1, 6, 2 run to the
        // bound and cut after the third.
        std::size_t cut{1};
        for (; cut < box.entries.size() - 1; ++cut) {
            sum += box.entries[cut - 1].count;
            if (sum >= half)
                break;
        }
        Box upper{{box.entries.begin() + static_cast<std::ptrdiff_t>(cut), box.entries.end()}};
        // The upper part is copied out before this trim, and the push comes last because it may
        // move the vector's storage and leave the box reference dangling.
        box.entries.resize(cut);
        boxes.push_back(std::move(upper));
    }
    QList<QRgb> palette;
    for (const Box& box : boxes)
        palette.append(box.mean());
    return palette;
}

// A squared distance with green weighing most and red least. No root is taken, as only the order
// matters; the largest value, 9 * 255 * 255 = 585225, fits an int.
int distance(QRgb a, QRgb b)
{
    const int dr{qRed(a) - qRed(b)};
    const int dg{qGreen(a) - qGreen(b)};
    const int db{qBlue(a) - qBlue(b)};
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

}  // namespace

QImage toIndexed8(const QImage& image)
{
    const QImage source{image.convertToFormat(QImage::Format_RGB32)};
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < source.height(); ++y) {
        const auto* line{reinterpret_cast<const QRgb*>(source.constScanLine(y))};
        // The top byte of an RGB32 pixel carries no colour, so it is forced to opaque; otherwise
        // equal colours could be counted apart and white would not match its key.
        for (int x = 0; x < source.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    const QRgb white{qRgb(255, 255, 255)};
    const bool hasWhite{counts.contains(white)};
    std::vector<Entry> colors;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() != white)
            colors.push_back({it.key(), it.value()});
    }
    // One place is kept for white, so the palette never exceeds 256 entries and each index fits a
    // uchar.
    QList<QRgb> palette{medianCut(std::move(colors), hasWhite ? 255 : 256)};
    if (hasWhite)
        palette.prepend(white);

    QImage indexed{source.size(), QImage::Format_Indexed8};
    indexed.setColorTable(palette);
    // Remembers the answer for each colour, so the palette is searched once per distinct colour
    // and not once per pixel.
    QHash<QRgb, uchar> nearest;
    for (int y = 0; y < source.height(); ++y) {
        const auto* line{reinterpret_cast<const QRgb*>(source.constScanLine(y))};
        uchar* out{indexed.scanLine(y)};
        for (int x = 0; x < source.width(); ++x) {
            const QRgb c{line[x] | 0xff000000u};
            auto found{nearest.constFind(c)};
            if (found == nearest.cend()) {
                int best{std::numeric_limits<int>::max()};
                uchar index{0};
                for (int i = 0; i < palette.size(); ++i) {
                    const int d{distance(c, palette[i])};
                    // Strictly smaller, so of two equally near entries the lower index wins.
                    if (d < best) {
                        best = d;
                        index = static_cast<uchar>(i);
                    }
                }
                found = nearest.insert(c, index);
            }
            out[x] = *found;
        }
    }
    return indexed;
}

}  // namespace partpics
