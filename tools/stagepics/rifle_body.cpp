#include "rifle_body.h"

#include <QPainterPath>
#include <QPen>

#include "paint_kit.h"

namespace stagepics {

void drawStockAndGrip(QPainter& painter)
{
    // The stock drops from the receiver towards the butt plate.
    QPainterPath stock;
    stock.moveTo(554, 165);
    stock.lineTo(729, 183);
    stock.lineTo(729, 269);
    stock.quadTo(650, 232, 566, 214);
    stock.lineTo(554, 212);
    stock.closeSubpath();
    outlined(painter, stock, wood(QRectF{554, 165, 175, 104}), 1.2);
    // Lightening groove along the side.
    QPainterPath groove;
    groove.moveTo(592, 184);
    groove.lineTo(672, 194);
    groove.quadTo(680, 199, 672, 203);
    groove.lineTo(596, 197);
    groove.quadTo(586, 190, 592, 184);
    outlined(painter, groove, QBrush{QColor{138, 66, 26}});
    // The cavity behind the butt plate's trap where the case is kept.
    outlinedRounded(painter, QRectF{675.5, 218.5, 54, 19}, 3.0, QBrush{QColor{70, 34, 14}});
    // Butt plate with its trap.
    outlinedRounded(painter, QRectF{728.5, 180.5, 7, 92}, 2.0, steel(QRectF{728, 180, 8, 92}));
    stroke(painter, {729.5, 216}, {735, 216}, Outline);
    stroke(painter, {729.5, 239}, {735, 239}, Outline);

    // Pistol grip, raked back.
    QPainterPath grip{polygon({{502, 209}, {536, 209}, {556, 265}, {552, 272}, {530, 275}, {521, 266}})};
    outlined(painter, grip, wood(QRectF{502, 209, 54, 66}), 1.2);
    for (double y : {228.0, 240.0, 252.0})
        stroke(painter, {511 + (y - 209) * 0.33, y}, {538 + (y - 209) * 0.33, y + 2}, QColor{120, 56, 20}, 1.0);
}

void drawBarrel(QPainter& painter)
{
    outlined(painter, QRectF{56, 183.5, 292, 9}, steel(QRectF{56, 183, 292, 9}));

    // Muzzle brake: slanted face, two big ports.
    QPainterPath brake{polygon({{12, 197}, {21, 178}, {58, 178}, {58, 197}})};
    outlined(painter, brake, steel(QRectF{12, 178, 46, 19}), 1.2);
    for (double x : {27.0, 40.0})
        outlinedRounded(painter, QRectF{x, 182, 7, 11}, 2.0, QBrush{Hole});
    stroke(painter, {50, 180}, {50, 195}, Outline);

    // Front sight: base round the barrel, the tower with its post between the
    // two protective ears.
    outlined(painter, QRectF{98, 177, 34, 17}, steel(QRectF{98, 177, 34, 17}), 1.2);
    QPainterPath tower{polygon({{101, 177}, {106, 156}, {112, 156}, {113, 168}, {119, 168}, {120, 156}, {126, 156}, {131, 177}})};
    outlined(painter, tower, steel(QRectF{101, 156, 30, 21}), 1.2);
    outlined(painter, QRectF{114.5, 159, 3, 9}, steel(QRectF{114, 159, 4, 9}));

    // Gas block, angled at the front, taking the gas tube at its top.
    QPainterPath block{polygon({{179, 195}, {179, 180}, {190, 161}, {205, 161}, {205, 195}})};
    outlined(painter, block, steel(QRectF{179, 161, 26, 34}), 1.2);
    stroke(painter, {186, 186}, {200, 186}, QColor{150, 160, 176});
}

void drawLowerHandguard(QPainter& painter)
{
    QPainterPath guard;
    guard.moveTo(254, 183);
    guard.lineTo(345, 183);
    guard.lineTo(345, 211);
    guard.lineTo(266, 211);
    guard.quadTo(254, 209, 254, 198);
    guard.closeSubpath();
    outlined(painter, guard, wood(QRectF{254, 183, 91, 28}), 1.2);
    // Finger swell along the side.
    stroke(painter, {266, 199}, {338, 199}, QColor{110, 52, 20}, 2.0);
    stroke(painter, {266, 202}, {338, 202}, QColor{236, 160, 96}, 1.0);
    // Retaining band at the front.
    outlinedRounded(painter, QRectF{247.5, 181, 9, 31}, 1.5, steel(QRectF{247, 181, 10, 31}));
}

void drawReceiver(QPainter& painter)
{
    // Side wall below the cover, with the front trunnion under the rear sight
    // and the rear trunnion where the stock fits.
    outlined(painter, QRectF{344, 182, 216, 29}, steel(QRectF{344, 176, 216, 35}), 1.2);
    outlined(painter, QRectF{344, 166, 14, 45}, steel(QRectF{344, 166, 14, 45}), 1.2);
    outlined(painter, QRectF{549, 165, 11, 46}, steel(QRectF{549, 165, 11, 46}), 1.2);
    for (QPointF rivet : {QPointF{372, 203}, QPointF{398, 203}, QPointF{488, 204}, QPointF{537, 204}}) {
        painter.setPen(QPen{Outline, 1.0});
        painter.setBrush(QColor{120, 128, 142});
        painter.drawEllipse(rivet, 2.0, 2.0);
    }

    // Magazine catch behind the magazine well, then the trigger guard.
    outlinedRounded(painter, QRectF{466, 210, 6, 15}, 1.5, steel(QRectF{466, 210, 6, 15}));
    painter.setPen(QPen{Outline, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
    painter.setBrush(Qt::NoBrush);
    QPainterPath guard;
    guard.moveTo(474, 211);
    guard.lineTo(476, 228);
    guard.lineTo(502, 228);
    guard.lineTo(506, 211);
    painter.drawPath(guard);
    painter.setPen(QPen{QColor{110, 120, 136}, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
    painter.drawPath(guard);
    QPainterPath trigger;
    trigger.moveTo(487, 211);
    trigger.quadTo(486, 219, 483, 224);
    painter.setPen(QPen{Outline, 3.0, Qt::SolidLine, Qt::RoundCap});
    painter.drawPath(trigger);
}

void drawRearSightAndSelector(QPainter& painter)
{
    // Rear sight block over the front trunnion; the leaf and its slider lie
    // back over the front of the cover.
    QPainterPath block{polygon({{334, 186}, {336, 160}, {342, 152}, {362, 152}, {362, 170}, {358, 186}})};
    outlined(painter, block, steel(QRectF{334, 152, 28, 34}), 1.2);
    QPainterPath leaf{polygon({{350, 150}, {394, 152}, {394, 157}, {350, 157}})};
    outlined(painter, leaf, steel(QRectF{350, 150, 44, 7}));
    outlinedRounded(painter, QRectF{366, 148, 10, 11}, 1.5, steel(QRectF{366, 148, 10, 11}));

    // Selector lever on the right side, its thumb tab at the front.
    QPainterPath selector{polygon({{469, 188}, {548, 189}, {548, 194}, {478, 194}, {475, 202}, {468, 202}})};
    outlined(painter, selector, steel(QRectF{468, 188, 80, 14}));
}

}  // namespace stagepics
