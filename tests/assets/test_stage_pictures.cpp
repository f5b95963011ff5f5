// The stage pictures against the part tables: every part is drawn where the
// practical control expects a press on it, and nowhere else.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <string>
#include <vector>

#include "core/stages.h"

namespace {

using dpu::PartRect;

const std::string RunDir{DPU_RUN_DIR};

QString picturePath(int stage)
{
    const std::string_view name{dpu::stagePicture(stage)};
    return QString::fromStdString(RunDir + "/" + std::string{name});
}

const std::array<QImage, dpu::StageCount>& pictures()
{
    static const std::array<QImage, dpu::StageCount> images{[] {
        std::array<QImage, dpu::StageCount> loaded;
        for (int stage = 1; stage <= dpu::StageCount; ++stage)
            loaded[stage - 1] = QImage{picturePath(stage)};
        return loaded;
    }()};
    return images;
}

const QImage& picture(int stage)
{
    return pictures()[stage - 1];
}

bool isBackground(QRgb pixel)
{
    return qRed(pixel) >= 235 && qGreen(pixel) >= 235 && qBlue(pixel) >= 235;
}

// Share of a rectangle's interior (edges excluded, as for a press) that is drawn.
double drawnShare(const QImage& image, const PartRect& rect)
{
    int drawn{0};
    int total{0};
    for (int y = rect.y1 + 1; y < rect.y2; ++y) {
        for (int x = rect.x1 + 1; x < rect.x2; ++x) {
            ++total;
            if (!isBackground(image.pixel(x, y)))
                ++drawn;
        }
    }
    return static_cast<double>(drawn) / total;
}

PartRect grown(const PartRect& rect, int by)
{
    return {rect.x1 - by, rect.y1 - by, rect.x2 + by, rect.y2 + by};
}

bool inside(const PartRect& rect, int x, int y)
{
    return rect.x1 <= x && x <= rect.x2 && rect.y1 <= y && y <= rect.y2;
}

// Anti-aliasing and outlines may reach a pixel or two past a part's rectangle.
constexpr int Slack{2};

// Where a part shows in a stage picture.
enum class Shown { Nowhere, OnRifle, Loose };

Shown whereShown(int stage, int part)
{
    if (part < stage)
        return part == static_cast<int>(dpu::Part::Bolt) && stage == 7 ? Shown::OnRifle : Shown::Loose;
    // The cover hides the return mechanism and the carrier; the bolt is inside
    // the carrier until the carrier lies loose.
    const bool underCover{(part == static_cast<int>(dpu::Part::ReturnMechanism) ||
                           part == static_cast<int>(dpu::Part::BoltCarrier)) &&
                          stage <= static_cast<int>(dpu::Part::ReceiverCover)};
    if (underCover || part == static_cast<int>(dpu::Part::Bolt))
        return Shown::Nowhere;
    return Shown::OnRifle;
}

std::vector<PartRect> onRifleRects(int stage)
{
    std::vector<PartRect> rects;
    for (int part = 1; part <= dpu::PartCount; ++part) {
        if (whereShown(stage, part) == Shown::OnRifle)
            rects.push_back(grown(dpu::disassemblyRect(part), Slack));
    }
    return rects;
}

// Long thin parts lie loose at the size they have on the rifle instead of
// being stretched to fill their place.
bool drawnAtFittedScale(int part)
{
    using dpu::Part;
    return part == static_cast<int>(Part::CleaningRod) || part == static_cast<int>(Part::ReturnMechanism) ||
           part == static_cast<int>(Part::BoltCarrier);
}

// The box round everything drawn strictly inside a rectangle (empty when
// nothing is).
QRect drawnExtent(const QImage& image, const PartRect& rect)
{
    QRect extent;
    for (int y = rect.y1 + 1; y < rect.y2; ++y) {
        for (int x = rect.x1 + 1; x < rect.x2; ++x) {
            if (!isBackground(image.pixel(x, y)))
                extent |= QRect{x, y, 1, 1};
        }
    }
    return extent;
}

// Free table corner where the cleaning kit's accessories are laid out.
constexpr PartRect AccessoriesCorner{468, 290, 737, 371};

TEST(StagePictures, AreTwentyFourBitBitmapsOfTheStageSize)
{
    for (int stage = 1; stage <= dpu::StageCount; ++stage) {
        SCOPED_TRACE(stage);
        QFile file{picturePath(stage)};
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray header{file.read(30)};
        ASSERT_EQ(header.size(), 30);
        EXPECT_EQ(header.left(2), QByteArray{"BM"});
        EXPECT_EQ(static_cast<unsigned char>(header[28]), 24);  // bits per pixel
        EXPECT_EQ(picture(stage).width(), dpu::StagePictureWidth);
        EXPECT_EQ(picture(stage).height(), dpu::StagePictureHeight);
    }
}

class StagePicture : public ::testing::TestWithParam<int> {};

TEST_P(StagePicture, ShowsEachPartWhereTheTablesPutIt)
{
    const int stage{GetParam()};
    const QImage& image{picture(stage)};
    ASSERT_FALSE(image.isNull());
    for (int part = 1; part <= dpu::PartCount; ++part) {
        SCOPED_TRACE(std::string{dpu::partName(part)});
        switch (whereShown(stage, part)) {
        case Shown::OnRifle:
            EXPECT_GE(drawnShare(image, dpu::disassemblyRect(part)), 0.5);
            break;
        case Shown::Loose:
            // Parts drawn loose at their fitted scale leave much of their place
            // empty; KeepTheScaleTheyHaveWhenFitted checks those.
            if (!drawnAtFittedScale(part)) {
                EXPECT_GE(drawnShare(image, dpu::assemblyRect(part)), 0.5);
            }
            break;
        case Shown::Nowhere:
            break;
        }
    }
}

// Until a part comes off, the place where it will lie is empty table: neither
// the rifle's fixed pieces nor another part reach into it.
TEST_P(StagePicture, KeepsThePlacesOfPartsNotYetOffEmpty)
{
    const int stage{GetParam()};
    const QImage& image{picture(stage)};
    ASSERT_FALSE(image.isNull());
    const std::vector<PartRect> mounted{onRifleRects(stage)};
    for (int part = stage; part <= dpu::PartCount; ++part) {
        SCOPED_TRACE(std::string{dpu::partName(part)});
        const PartRect& rect{dpu::assemblyRect(part)};
        int drawn{0};
        for (int y = rect.y1 + 1; y < rect.y2; ++y) {
            for (int x = rect.x1 + 1; x < rect.x2; ++x) {
                bool covered{false};
                for (const PartRect& m : mounted)
                    covered = covered || inside(m, x, y);
                if (!covered && !isBackground(image.pixel(x, y)))
                    ++drawn;
            }
        }
        EXPECT_EQ(drawn, 0);
    }
    // The bolt is seen on its own only while it sits in the loose carrier.
    if (stage != 7) {
        const PartRect& boltInCarrier{dpu::disassemblyRect(static_cast<int>(dpu::Part::Bolt))};
        EXPECT_EQ(drawnShare(image, boltInCarrier), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(AllStages, StagePicture, ::testing::Range(1, dpu::StageCount + 1));

// Taking part k off changes the picture only where the part was and where it
// now lies (plus what the removal uncovers), and visibly so.
TEST(StagePictures, ChangeOnlyWhereAPartCameOff)
{
    using dpu::Part;
    const auto dis = [](Part p) { return grown(dpu::disassemblyRect(static_cast<int>(p)), Slack); };
    const auto as = [](Part p) { return grown(dpu::assemblyRect(static_cast<int>(p)), Slack); };
    struct Step {
        Part part;
        std::vector<PartRect> allowed;
    };
    const std::vector<Step> steps{
        {Part::Magazine, {dis(Part::Magazine), as(Part::Magazine)}},
        {Part::CleaningKitCase, {dis(Part::CleaningKitCase), as(Part::CleaningKitCase), AccessoriesCorner}},
        {Part::CleaningRod, {dis(Part::CleaningRod), as(Part::CleaningRod)}},
        {Part::ReceiverCover,
         {dis(Part::ReceiverCover), as(Part::ReceiverCover), dis(Part::ReturnMechanism), dis(Part::BoltCarrier)}},
        {Part::ReturnMechanism, {dis(Part::ReturnMechanism), as(Part::ReturnMechanism)}},
        {Part::BoltCarrier, {dis(Part::BoltCarrier), as(Part::BoltCarrier), dis(Part::Bolt)}},
        {Part::Bolt, {dis(Part::Bolt), as(Part::Bolt)}},
        {Part::GasTube, {dis(Part::GasTube), as(Part::GasTube)}},
    };
    for (const Step& step : steps) {
        const int k{static_cast<int>(step.part)};
        SCOPED_TRACE(std::string{dpu::partName(k)});
        const QImage& before{picture(k)};
        const QImage& after{picture(k + 1)};
        ASSERT_FALSE(before.isNull());
        ASSERT_FALSE(after.isNull());
        int strayChanges{0};
        int changedWherePartWas{0};
        const PartRect& was{dpu::disassemblyRect(k)};
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                if (before.pixel(x, y) == after.pixel(x, y))
                    continue;
                if (was.contains(x, y))
                    ++changedWherePartWas;
                bool allowed{false};
                for (const PartRect& r : step.allowed)
                    allowed = allowed || inside(r, x, y);
                if (!allowed)
                    ++strayChanges;
            }
        }
        EXPECT_EQ(strayChanges, 0);
        EXPECT_GE(changedWherePartWas, (was.width() - 1) * (was.height() - 1) / 3);
    }
}

// The loose cleaning rod and return mechanism are as long and as thin as on
// the rifle and lie in the middle of their places; the loose carrier body is
// as big as on the rifle, its piston rod as long again in front of it.
TEST(StagePictures, KeepTheScaleTheyHaveWhenFitted)
{
    using dpu::Part;
    const QImage& image{picture(dpu::StageCount)};
    ASSERT_FALSE(image.isNull());
    struct Case {
        Part part;
        int lengthFactor;  // drawn length over the fitted one
        bool centred;
    };
    for (const Case& c : {Case{Part::CleaningRod, 1, true}, Case{Part::ReturnMechanism, 1, true},
                          Case{Part::BoltCarrier, 2, false}}) {
        const int k{static_cast<int>(c.part)};
        SCOPED_TRACE(std::string{dpu::partName(k)});
        const PartRect& fitted{dpu::disassemblyRect(k)};
        const PartRect& place{dpu::assemblyRect(k)};
        const QRect extent{drawnExtent(image, place)};
        ASSERT_FALSE(extent.isEmpty());
        // Parts are drawn 1.5 px inside their rectangle; outline and
        // anti-aliasing add a pixel or two.
        EXPECT_NEAR(extent.width(), c.lengthFactor * (fitted.width() - 3), 3);
        EXPECT_NEAR(extent.height(), fitted.height() - 3, 3);
        if (c.centred) {
            EXPECT_NEAR(extent.center().x() * 2, place.x1 + place.x2, 3);
            EXPECT_NEAR(extent.center().y() * 2, place.y1 + place.y2, 3);
        }
        // The part itself, not a sliver: most of its box is drawn.
        const PartRect box{extent.left() - 1, extent.top() - 1, extent.right() + 1, extent.bottom() + 1};
        EXPECT_GE(drawnShare(image, box), 0.5);
    }
}

bool isWood(QRgb pixel)
{
    return qRed(pixel) - qBlue(pixel) > 60;
}

// The return spring lies inside the receiver: from the carrier back to the
// spring's stop, above and below it, nothing is stock.
TEST(StagePictures, TheReceiverRunsBackToTheReturnSpringsStop)
{
    const int springOut{static_cast<int>(dpu::Part::ReturnMechanism)};
    const PartRect& spring{dpu::disassemblyRect(springOut)};
    for (int stage : {1, springOut}) {
        SCOPED_TRACE(stage);
        const QImage& image{picture(stage)};
        ASSERT_FALSE(image.isNull());
        int wood{0};
        for (int y = spring.y1 - 2; y <= spring.y2 + 25; ++y) {
            for (int x = spring.x1; x <= spring.x2 + 2; ++x)
                wood += isWood(image.pixel(x, y)) ? 1 : 0;
        }
        EXPECT_EQ(wood, 0);
    }
}

// Separate drawn items (8-connected) inside a rectangle, as boxes.
std::vector<QRect> items(const QImage& image, const PartRect& rect)
{
    const int w{rect.width() - 1};
    const int h{rect.height() - 1};
    std::vector<int> seen(static_cast<std::size_t>(w * h), 0);
    const auto drawn = [&](int i, int j) { return !isBackground(image.pixel(rect.x1 + 1 + i, rect.y1 + 1 + j)); };
    std::vector<QRect> found;
    for (int j0 = 0; j0 < h; ++j0) {
        for (int i0 = 0; i0 < w; ++i0) {
            if (seen[static_cast<std::size_t>(j0 * w + i0)] || !drawn(i0, j0))
                continue;
            QRect box;
            std::vector<QPoint> todo{{i0, j0}};
            seen[static_cast<std::size_t>(j0 * w + i0)] = 1;
            while (!todo.empty()) {
                const QPoint p{todo.back()};
                todo.pop_back();
                box |= QRect{p.x(), p.y(), 1, 1};
                for (int dj = -1; dj <= 1; ++dj) {
                    for (int di = -1; di <= 1; ++di) {
                        const int i{p.x() + di};
                        const int j{p.y() + dj};
                        if (i < 0 || j < 0 || i >= w || j >= h || seen[static_cast<std::size_t>(j * w + i)] ||
                            !drawn(i, j))
                            continue;
                        seen[static_cast<std::size_t>(j * w + i)] = 1;
                        todo.push_back({i, j});
                    }
                }
            }
            found.push_back(box);
        }
    }
    return found;
}

TEST(StagePictures, LayOutTheCleaningKitOnceTheCaseIsOut)
{
    // The accessories' corner must stay clear of every part's rectangles.
    for (int part = 1; part <= dpu::PartCount; ++part) {
        for (const PartRect& r : {dpu::disassemblyRect(part), dpu::assemblyRect(part)}) {
            const bool apart{r.x2 < AccessoriesCorner.x1 || r.y2 < AccessoriesCorner.y1};
            EXPECT_TRUE(apart) << dpu::partName(part);
        }
    }
    const int caseOut{static_cast<int>(dpu::Part::CleaningKitCase) + 1};
    for (int stage = 1; stage <= dpu::StageCount; ++stage) {
        SCOPED_TRACE(stage);
        const double share{drawnShare(picture(stage), AccessoriesCorner)};
        if (stage < caseOut) {
            EXPECT_EQ(share, 0.0);
        }
    }
    // The case is the largest thing of the kit: the cap beside it and the four
    // accessories (brush, wiper, screwdriver, drift) fit inside it, so each is
    // shorter, and none is thicker.
    const QImage& image{picture(caseOut)};
    const QRect caseBox{drawnExtent(image, dpu::assemblyRect(static_cast<int>(dpu::Part::CleaningKitCase)))};
    ASSERT_FALSE(caseBox.isEmpty());
    const std::vector<QRect> kit{items(image, AccessoriesCorner)};
    EXPECT_EQ(kit.size(), 5u);
    for (const QRect& item : kit) {
        EXPECT_LT(item.width(), caseBox.width() * 9 / 10);
        EXPECT_LE(item.height(), caseBox.height());
    }
}

}  // namespace
