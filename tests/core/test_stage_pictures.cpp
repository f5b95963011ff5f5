// The stage pictures against the part tables: every part is drawn where the
// practical control expects a press on it, and nowhere else.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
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
            EXPECT_GE(drawnShare(image, dpu::assemblyRect(part)), 0.5);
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
        if (stage < caseOut)
            EXPECT_EQ(share, 0.0);
        else
            EXPECT_GE(share, 0.05);
    }
}

}  // namespace
