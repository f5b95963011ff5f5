/*
 * Holds the course's wording as constant tables built at program start and hands out read-only
 * references into them, so a caller gets text without a copy and the tables stay unchanged. Pages
 * and parts are asked for by numbers from 1, table columns by numbers from 0. A number outside a
 * table makes the lookup throw std::out_of_range. The blinking rule stands apart from the texts:
 * it keeps no state, works only on the visibility array its caller passes in, and ignores part
 * numbers that are out of range.
 */
#include "core/course_texts.h"

namespace dpu {
namespace {

// Spaces at either end of a line and the doubled ones inside belong to the
// layout of the page; the spelling is the book's own.
const std::array<TitlePage, TitlePageCount> Pages = {{
    {QStringLiteral("ВОГНЕВА ПІДГОТОВКА"),
     216,
     {
         QStringLiteral("     Влучний  і  дієвий  вогонь під час бою у поєднанні"),
         QStringLiteral("з  майстерним  маневром   -   є  однією  з  основних "),
         QStringLiteral("умов   успішного  виконання  бойового  завдання."),
         QStringLiteral("     Дієвість  вогню   залежить   від   уміння    воїнів"),
         QStringLiteral("володітии зброєю  і  застосовувати  її  в  бою."),
         QStringLiteral("     А для цього необхідно знати матеріальну частину"),
         QStringLiteral("зброї,  тримати   її   в  постійні   бойовій  готовності  і "),
         QStringLiteral("вміти вести влучну стрільбу."),
     }},
    {QStringLiteral("АВТОМАТ КАЛАШНИКОВА"),
     200,
     {
         QStringLiteral("    На озброєнні Збройних сил України автомат Калашникова  "),
         QStringLiteral("знаходиться і насьогодні. Він є основним видом автоматичної  "),
         QStringLiteral("стрілецької зброї солдатів і сержантів."),
         QStringLiteral("    Створив його М. Калашников у 1947 році. Автомат Калашникова"),
         QStringLiteral("надійний і простий за конструкцією, має високі бойлві якості."),
     }},
    {QStringLiteral("ПРИЗНАЧЕННЯ АВТОМАТА КАЛАШНИКОВА (АК)"),
     20,
     {
         QStringLiteral("   Автомат Калашникова є індивідуальною зброєю і призначений для "),
         QStringLiteral("знищення живої сили й ураження вогневих засобів противника вогнем,"),
         QStringLiteral("багнетом та прикладом."),
         QStringLiteral("   Для ураження противника у рукопашному бою до автомата"),
         QStringLiteral("Калашникова прикріплюється багнет."),
         QStringLiteral("   Вогонь може бути автоматичний(3-10 пострілів) або одиничний."),
     }},
    {QStringLiteral("ДЕЯКІ РІЗНОВИДИ АВТОМАТА КАЛАШНИКОВА"),
     20,
     {
         QStringLiteral("АКМ - Автомат Калашникова модернізований;"),
         QStringLiteral("АКМ-С - Автомат Калашникова модернізований з прикладом що складається;"),
         QStringLiteral("АК-74 - Автомат Калашникова 74 року випуску(калабр 5.45);"),
         QStringLiteral("АК-74Н - Автомат Калашникова 74 року випуску з нічним прицілом;"),
         QStringLiteral("АК-74МН - Автомат Калашникова модернізований, має планку для нічних і оптичних "
                        "прицілів і підставку для гранатомету;"),
         QStringLiteral("АК-74У - Автомат Калашникова 74 року випуску з укороченим на 200 мм стволом;"),
     }},
}};

// Stored column by column, so one row's cells share an index across the three inner arrays: index
// 4 is the muzzle velocity, with 715 and 900 beside its name. A row must be added or moved in all
// three at once, or values slide under the wrong name. Row 7 is a subheading for the two rates of
// fire below it, and its empty strings keep rows 8 to 12 aligned. An inner array given too few
// entries still compiles and ends in empty strings.
const std::array<std::array<QString, CharacteristicRows>, CharacteristicColumns> Characteristics = {{
    {
        QStringLiteral("Основні характеристики"),
        QStringLiteral("Калібр, мм"),
        QStringLiteral("Маса зі спорядженим магазином, кг"),
        QStringLiteral("Ємність магазина(кількість патронів), шт"),
        QStringLiteral("Початкова швидкість кулі, м/сек"),
        QStringLiteral("Прицільна дальність, м"),
        QStringLiteral("Найкращі результати вогню на дистанції, "),
        QStringLiteral("Скорострільність : "),
        QStringLiteral("одиночним вогнем, пострілів/хв "),
        QStringLiteral("чергами, пострілів/хв "),
        QStringLiteral("Максимальна дальність польота кулі, м"),
        QStringLiteral("Зберігання убойної сили, м"),
        QStringLiteral("Ресурс автомата, кількість пострілів"),
    },
    {
        QStringLiteral("АКМ"),
        QStringLiteral("7,62"),
        QStringLiteral("3,6"),
        QStringLiteral("30"),
        QStringLiteral("715"),
        QStringLiteral("1000"),
        QStringLiteral("400"),
        QString(),
        QStringLiteral("40"),
        QStringLiteral("100"),
        QStringLiteral("3000"),
        QStringLiteral("1500"),
        QStringLiteral("7000-9000"),
    },
    {
        QStringLiteral("АК - 74"),
        QStringLiteral("5,45"),
        QStringLiteral("3,6"),
        QStringLiteral("30"),
        QStringLiteral("900"),
        QStringLiteral("1000"),
        QStringLiteral("500"),
        QString(),
        QStringLiteral("40"),
        QStringLiteral("100"),
        QStringLiteral("3150"),
        QStringLiteral("1350"),
        QStringLiteral("7000-9000"),
    },
}};

// The third line is about the 5,45 mm rifle, which is the АК-74 (the АК-47
// is a 7,62 mm one).
const QStringList Note = {
    QStringLiteral("На озброєнні ЗСУ знаходяться автомати  Калашникова АКМ і АК-74."),
    QStringLiteral("АКМ    - автомат Калашникова калібру 7,62 мм"),
    QStringLiteral("АК-74  -  автомат Калашникова калібру 5,45 мм"),
};

// Hints name the pictures, titles the parts: several differ on purpose
// (ЦІВКА / ЛОЖЕ) or by the book's spelling (МАГАЗІН / МАГАЗИН, a Latin C in
// the title of part 3).
const std::array<CoursePart, ExplorerPartCount> Parts = {{
    {QStringLiteral("ШОМПОЛ"), QStringLiteral("ШОМПОЛ"), QStringLiteral("Для чищення автомата"), QString()},
    {QStringLiteral("ПЕНАЛ З ПРИЛАДДЯМ"), QStringLiteral("ПЕНАЛ З ПРИЛАДДЯМ"),
     QStringLiteral("Для чищення, змащування та розбирання автомата"), QString()},
    {QStringLiteral("СТВОЛ ІЗ СТВОЛЬНОЮ КОРОБКОЮ"),
     QStringLiteral("CТВОЛ ІЗ СТВОЛЬНОЮ КОРОБКОЮ, ПРИЦІЛЬНИМ ПРИСТРОЄМ ТА ПРИКЛАДОМ"),
     QStringLiteral("Ствол - для спямування польоту кулі. Ствольна коробка - для зєднання частин та механізмів. "),
     QStringLiteral("Прицільний пристрій - для влучної стрільби на різні відстані. Приклад - для зручності стрільби.")},
    {QStringLiteral("МАГАЗІН"), QStringLiteral("МАГАЗИН"),
     QStringLiteral("Для розміщення патронів і подачу їх у ствольну коробку"), QString()},
    {QStringLiteral("БАГНЕТ"), QStringLiteral("БАГНЕТ"),
     QStringLiteral("Для ураження в рукопашному бою і як ніж, пилка та ножиці"), QString()},
    {QStringLiteral("ЗАТВОР"), QStringLiteral("ЗАТВОР"),
     QStringLiteral("Для досилання патрона у патронник, закривання каналу ствола, розбивання капсулі і "
                    "викидання стріляної гільзи"),
     QString()},
    {QStringLiteral("ЗАТВОРНА РАМА ІЗ  ГАЗОВИМ ПОРШНЕМ"), QStringLiteral("ЗАТВОРНА РАМА ІЗ ГАЗОВИМ ПОРШНЕМ"),
     QStringLiteral("Для приведення в дію затвора"), QString()},
    {QStringLiteral("ПОВОРОТНИЙ МЕХАНІЗМ"), QStringLiteral("ЗВОРОТНИЙ МЕХАНІЗМ"),
     QStringLiteral("Для повернення затворної рами у переднє положення"), QString()},
    {QStringLiteral("ГАЗОВА ТРУБКА"), QStringLiteral("ГАЗОВА ТРУБКА З ДУЛОВОЮ НАКЛАДКОЮ"),
     QStringLiteral("Газова рубка для спрямування газового поршня."),
     QStringLiteral("Дулова накладка - для запобігання опіків рук.")},
    {QStringLiteral("КРИШКА СТВОЛЬНОЇ КОРОБКИ"), QStringLiteral("КРИШКА СТВОЛЬНОЇ КОРОБКИ"),
     QStringLiteral("Для запобігання забруднення частин і механізмів автомата"), QString()},
    {QStringLiteral("ЦІВКА"), QStringLiteral("ЛОЖЕ"), QStringLiteral("Для запобігання опіків рук"), QString()},
}};

// Guards the unchecked indexing in blinkTick, whose array has ExplorerPartCount + 1 elements. Zero
// would be a valid index there but stands for no part, and 12 or more would reach past the end.
bool isPart(std::uint8_t n)
{
    return n >= 1 && n <= ExplorerPartCount;
}

}  // namespace

// The reference points into the constant table, so it stays good while the program runs and needs
// no copy. Code run while another unit's globals are being built must not call this, as the table
// may not be filled yet.
const TitlePage& titlePage(int page)
{
    // Page 1 is element 0 and page 4 is element 3. Page 0 gives -1, which the cast turns into a
    // huge index, so at() throws for it just as it does for page 5.
    return Pages.at(static_cast<std::size_t>(page - 1));
}

// Unlike pages and parts, columns count from 0: 0 gives the row names, 1 the АКМ, 2 the АК-74.
// Passing -1 or 3 throws std::out_of_range.
const std::array<QString, CharacteristicRows>& characteristicsColumn(int column)
{
    return Characteristics.at(static_cast<std::size_t>(column));
}

const QStringList& characteristicsNote()
{
    return Note;
}

// Remembers nothing between calls: the caller has to flip the phase itself for the two pictures to
// alternate. Only a bare file name is returned, so finding and loading the picture is left to the
// caller.
QString caliberPicture(bool phase)
{
    return phase ? QStringLiteral("kalibr2.bmp") : QStringLiteral("kalibr1.bmp");
}

// Part 11, for example, is read from element 10 and has the hint ЦІВКА and the title ЛОЖЕ. Part 0,
// no selection in blinkTick, is not accepted here and throws, so check for it before asking.
const CoursePart& coursePart(int part)
{
    return Parts.at(static_cast<std::size_t>(part - 1));
}

void blinkTick(std::uint8_t selectedPart, std::uint8_t previousPart, std::array<bool, ExplorerPartCount + 1>& visible)
{
    // A part left while in its hidden half would stay hidden, so it is shown again first. When
    // both numbers are equal this must be skipped: setting the part visible and then toggling it
    // would leave it hidden after every tick.
    if (previousPart != selectedPart && isPart(previousPart))
        visible[previousPart] = true;
    // With 3 selected, 5 before it, part 3 visible and part 5 hidden, one tick shows 5 and hides
    // 3, and the next tick shows 3 again. The caller keeps both numbers, as nothing here updates
    // them.
    if (isPart(selectedPart))
        visible[selectedPart] = !visible[selectedPart];
}

}  // namespace dpu
