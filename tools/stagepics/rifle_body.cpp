#include "rifle_body.h"

#include <QPainterPath>
#include <QPen>

#include <algorithm>

#include "paint_kit.h"
#include "parts.h"

namespace stagepics {

void drawStockAndGrip(QPainter& painter)
{
    // The stock drops from the receiver's rear wall towards the butt plate.
    QPainterPath stock;
    stock.moveTo(625, 166);
    stock.lineTo(729, 181);
    stock.lineTo(729, 269);
    stock.quadTo(684, 240, 625, 214);
    stock.closeSubpath();
    outlined(painter, stock, wood(QRectF{625, 166, 104, 103}), 1.2);
    // Lightening groove along the side.
    QPainterPath groove;
    groove.moveTo(642, 182);
    groove.lineTo(700, 189);
    groove.quadTo(707, 194, 700, 198);
    groove.lineTo(646, 193);
    groove.quadTo(636, 187, 642, 182);
    outlined(painter, groove, QBrush{QColor{138, 66, 26}});
    // The cavity behind the butt plate's trap where the case is kept.
    outlinedRounded(painter, QRectF{677.5, 219.5, 52, 16}, 3.0, QBrush{QColor{70, 34, 14}});
    // Butt plate with its trap.
    outlinedRounded(painter, QRectF{728.5, 180.5, 7, 92}, 2.0, steel(QRectF{728, 180, 8, 92}));
    stroke(painter, {729.5, 217}, {735, 217}, Outline);
    stroke(painter, {729.5, 238}, {735, 238}, Outline);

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
    drawLowerHandguard(painter, QRectF{247.5, 181, 97.5, 31});
}

void drawReceiver(QPainter& painter)
{
    // Side wall below the cover, with the front trunnion under the rear sight.
    // The wall runs back to the rear trunnion, where the return spring's stop
    // rests: the receiver ends where the spring ends, and the stock starts there.
    outlined(painter, QRectF{344, 182, 280, 29}, steel(QRectF{344, 176, 280, 35}), 1.2);
    outlined(painter, QRectF{344, 166, 14, 45}, steel(QRectF{344, 166, 14, 45}), 1.2);
    outlined(painter, QRectF{617.5, 165, 8, 47}, steel(QRectF{617, 165, 9, 47}), 1.2);
    for (QPointF rivet : {QPointF{372, 203}, QPointF{398, 203}, QPointF{488, 204}, QPointF{537, 204},
                          QPointF{580, 203}, QPointF{606, 203}}) {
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

void drawBarrelWithReceiver(QPainter& painter, const QRectF& area)
{
    // Everything the body functions draw, from the muzzle brake to the butt
    // plate and from the rear sight leaf to the grip's heel.
    const QRectF body{11, 147, 726, 130};
    const double scale{std::min(area.width() / body.width(), area.height() / body.height())};
    const QSizeF size{body.size() * scale};
    const QPointF origin{area.center() - QPointF{size.width() / 2, size.height() / 2}};
    painter.save();
    painter.translate(origin);
    painter.scale(scale, scale);
    painter.translate(-body.topLeft());
    drawStockAndGrip(painter);
    drawBarrel(painter);
    drawReceiver(painter);
    drawRearSightAndSelector(painter);
    painter.restore();
}

}  // namespace stagepics
