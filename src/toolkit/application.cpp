#include "toolkit/application.h"

#include "toolkit/fonts.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>

namespace tk {
namespace {

std::vector<QPointer<Form>>& forms()
{
    static std::vector<QPointer<Form>> list;
    return list;
}

}  // namespace

void Application::initialise()
{
    installFontSubstitutes();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/stored/mainicon.ico")));
}

int Application::run(Form* mainForm)
{
    mainForm->show();
    const int code = QApplication::exec();
    destroyForms();
    return code;
}

void Application::destroyForms()
{
    auto& list = forms();
    // Newest first, so no window outlives one it was made from.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        delete it->data();
    list.clear();
}

void Application::adopt(Form* form)
{
    forms().emplace_back(form);
}

}  // namespace tk
