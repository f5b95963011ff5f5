#include "teacher/class_list_dialog.h"

#include "core/name_key.h"
#include "core/plural.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace dpu::teacher {

ClassListDialog::ClassListDialog(const QStringList& groups, const QList<ClassList>& lists, const QString& group,
                                 const QString& folder, QWidget* parent)
    : QDialog(parent), m_lists(lists)
{
    setWindowTitle(QStringLiteral("Список групи"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_group = new QComboBox(this);
    m_group->setEditable(true);
    m_group->setInsertPolicy(QComboBox::NoInsert);
    m_group->setObjectName(QStringLiteral("listGroup"));
    QStringList offered = groups;
    for (const ClassList& l : lists)
        if (std::none_of(offered.begin(), offered.end(), [&](const QString& g) { return nameKey(g) == nameKey(l.group); }))
            offered << l.group;
    m_group->addItems(offered);
    form->addRow(QStringLiteral("&Група:"), m_group);
    m_group->setFocus();
    layout->addLayout(form);

    auto* hint = new QLabel(QStringLiteral("Прізвище та ім'я кожного учня — в окремому рядку. Можна вставити "
                                           "стовпчик з таблиці: номер на початку і зайві колонки (група, "
                                           "оцінки) не беруться. Обліковий запис учня в теці класу можна "
                                           "дописати після імені через «@»: «Петренко Іван @petrenko», а з "
                                           "пробілом — у лапках: «@\"Учень 1\"». Тоді запис з цим іменем з "
                                           "чужого облікового запису буде позначено."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("listNames"));
    m_text->setTabChangesFocus(true);  // a pasted tab still arrives; Tab leaves the field
    layout->addWidget(m_text, 1);
    m_count = new QLabel(this);
    layout->addWidget(m_count);
    auto* where = new QLabel(this);
    where->setTextFormat(Qt::PlainText);  // a folder's name is no markup
    where->setText(QStringLiteral("Списки зберігаються в теці «%1»").arg(QDir::toNativeSeparators(folder)));
    where->setWordWrap(true);
    layout->addWidget(where);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Save)->setText(QStringLiteral("&Зберегти"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Скасувати"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!this->group().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_group, &QComboBox::currentTextChanged, this, &ClassListDialog::showListOf);
    connect(m_text, &QPlainTextEdit::textChanged, this, &ClassListDialog::countNames);
    if (!group.isEmpty())
        m_group->setCurrentText(group);
    showListOf(m_group->currentText());
    resize(420, 480);
}

QString ClassListDialog::group() const
{
    return m_group->currentText().simplified();
}

QStringList ClassListDialog::names() const
{
    return classListNames(m_text->toPlainText());
}

QList<QStringList> ClassListDialog::accounts() const
{
    ClassList list;
    parseClassList(m_text->toPlainText(), list);
    return list.accounts;
}

void ClassListDialog::showListOf(const QString& group)
{
    const QString key = nameKey(group);
    for (const ClassList& l : m_lists)
        if (nameKey(l.group) == key) {
            m_text->setPlainText(classListLines(l.names, l.accounts).chopped(l.names.isEmpty() ? 0 : 1));
            return;
        }
    // A group without a list yet: what was typed stays, to be saved under it.
}

void ClassListDialog::countNames()
{
    const qsizetype n = names().size();
    m_count->setText(QStringLiteral("У списку %1 %2").arg(QString::number(n), pluralForm(n, QStringLiteral("учень"), QStringLiteral("учні"), QStringLiteral("учнів"))));
}

}  // namespace dpu::teacher
