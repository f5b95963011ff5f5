#include "core/stages.h"

#include <stdexcept>
#include <string>

namespace dpu {
namespace {

constexpr std::array<std::string_view, StageCount> kStagePictures = {
    "r1.bmp", "r2.bmp", "r3.bmp", "r4.bmp", "r5.bmp", "r6.bmp", "r7.bmp", "r8.bmp", "r9.bmp",
};

// The pictures are drawn to fit these, part by part.
constexpr std::array<PartRect, PartCount> kDisassemblyRects = {{
    {377, 208, 465, 313},  // magazine
    {679, 221, 729, 234},  // cleaning-kit case, in the butt
    {106, 194, 251, 206},  // cleaning rod, under the barrel
    {349, 160, 550, 187},  // receiver cover
    {483, 168, 619, 182},  // return mechanism, under the cover
    {380, 166, 482, 183},  // bolt carrier with bolt, under the cover
    {485, 108, 550, 122},  // bolt, in the loose bolt carrier
    {197, 156, 343, 186},  // gas tube with handguard
}};

constexpr std::array<PartRect, PartCount> kAssemblyRects = {{
    {351, 257, 434, 364},
    {665, 274, 717, 285},
    {35, 245, 250, 280},
    {391, 6, 559, 35},
    {399, 48, 620, 80},
    {321, 80, 551, 107},
    {511, 127, 582, 142},
    {189, 117, 325, 147},
}};

constexpr std::array<std::string_view, PartCount> kPartNames = {
    "магазин",
    "пенал",
    "шомпол",
    "кришка ствольної коробки",
    "зворотний механізм",
    "затворна рама із затвором",
    "затвор",
    "газова трубка з дуловою накладкою",
};

// The tables are read by index in every build, not only where assertions are
// on: a wrong number is a fault to report, never a read past the table.
int index(int number, int count, const char* what)
{
    if (number < 1 || number > count)
        throw std::out_of_range(std::string(what) + " " + std::to_string(number) + " is not in 1.." +
                                std::to_string(count));
    return number - 1;
}

}  // namespace

std::string_view stagePicture(int stage)
{
    return kStagePictures[index(stage, StageCount, "stage")];
}

const PartRect& disassemblyRect(int part)
{
    return kDisassemblyRects[index(part, PartCount, "part")];
}

const PartRect& assemblyRect(int part)
{
    return kAssemblyRects[index(part, PartCount, "part")];
}

std::string_view partName(int part)
{
    return kPartNames[index(part, PartCount, "part")];
}

}  // namespace dpu
