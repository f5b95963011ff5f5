/*
 * Turns a stage number into the Ukrainian caption for its picture, from two lists that share one
 * numbering: entry 0 belongs to stage 1, the assembled rifle, and the last entry to stage 9, the
 * disassembled one.
 */
#include "core/stage_captions.h"

#include "core/stages.h"

#include <QStringList>
#include <cassert>

namespace dpu {
namespace {

// The spacing inside the texts is as the course has always shown it.
const QStringList Disassembly = {
    QStringLiteral("Автомат у зібраному стані"),
    QStringLiteral("Відокремити магазин.  Зняти автомат з запобіжника та перевірити відсутність патрона в патроннику"),
    QStringLiteral("Вийняти пенал та розкласти приладдя"),
    QStringLiteral("Відокремити шомпол"),
    QStringLiteral("Відокремити кришку ствольної коробки"),
    QStringLiteral("Відокремити зворотний механізм"),
    QStringLiteral("Відокремити затворну раму із затвором"),
    QStringLiteral("Відокремити затвор від затворної рами"),
    QStringLiteral("Відокремити за допомогою пенала газову трубку з дуловою накладкою. Автомат у розібраному стані"),
};

// Stored by stage number like the list above, so assembling follows it from the last entry back to
// the first. The receiver cover, for example, comes off on reaching stage 5 there and goes back on
// reaching stage 4 here.
const QStringList Assembly = {
    QStringLiteral("Приєднати магазин.   Автомат у зібраному стані"),
    QStringLiteral("Вставити пенал з приладдям"),
    QStringLiteral("Приєднати шомпол"),
    QStringLiteral("Приєднати кришку ствольної коробкии.  Призвести контрольний постріл і поставити автомат на запобіжник"),
    QStringLiteral("Приєднати затворний механізм "),
    QStringLiteral("Приєднати затворну раму із затвором"),
    QStringLiteral("Приєднати затвор до затворної рами"),
    QStringLiteral("Приєднати газову трубку з дуловою накладкою"),
    QStringLiteral("Автомат у розібраному стані"),
};

}  // namespace

QString DisassemblyCaptions(int stage)
{
    assert(stage >= 1 && stage <= StageCount);
    return Disassembly.at(stage - 1);
}

QString AssemblyCaptions(int stage)
{
    assert(stage >= 1 && stage <= StageCount);
    return Assembly.at(stage - 1);
}

}  // namespace dpu
