#pragma once
// The whole rifle from its right side, muzzle to the right, drawn from a few
// choices (stock, handguard, muzzle device...), so the one drawing serves the
// course's large rifle and every foreign variant beside it.

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace coursepics {

enum class Stock {
    Wooden,        // fixed wooden butt
    Thumbhole,     // one piece with the grip, a hole for the thumb
    TubeSkeleton,  // two steel tubes and a butt plate
    TubeFolding,   // one tube with a brace, folds to the side
    WireStrut,     // a single flat strut with a small butt plate
    Underfolder,   // two stamped struts, shown unfolded
};

enum class Handguard {
    Wooden,      // upper and lower wood, finger swell
    Vented,      // ribbed plastic with a row of cooling slots
    Perforated,  // sheet steel with round holes
    Stippled,    // moulded plastic with a dotted grip surface
};

enum class Muzzle { SlantBrake, ThreadCap, ProngHider, BigBrake, GrenadeLauncher };
enum class Bayonet { None, Knife, SpikeFolded, SpikeOpen };
enum class MagazineLook { Bakelite, Steel, Alloy };

struct RifleStyle {
    Stock stock{Stock::Wooden};
    Handguard handguard{Handguard::Wooden};
    Muzzle muzzle{Muzzle::SlantBrake};
    Bayonet bayonet{Bayonet::None};
    MagazineLook magazine{MagazineLook::Bakelite};
    QColor furniture{196, 104, 44};  // wood or plastic of stock, grip and handguards
    QColor grip{196, 104, 44};
    bool foregrip{false};        // vertical grip under the handguard
    bool milledReceiver{false};  // machined receiver with its side recess
    bool sling{false};
    double shorterBarrel{0.0};   // millimetres off the standard barrel
};

// Draws the rifle in millimetres: x forward from the back of the butt plate,
// y down from the bore axis. pixelsPerMm sets how much small detail is worth
// drawing; outlines are a fixed number of pixels wide at any scale.
void drawRifle(QPainter& painter, const RifleStyle& style, double pixelsPerMm);

// The drawing's extent in the same millimetres.
QRectF rifleBounds(const RifleStyle& style);

// Where the sling's ends are fastened, for pictures that add their own.
double muzzleX(const RifleStyle& style);

}  // namespace coursepics
