#include "toolkit/application.h"

#include "toolkit/fonts.h"

#include <QApplication>
#include <QIcon>
#include <QPixmapCache>
#include <QPointer>

#include <malloc.h>

#include <vector>

namespace tk {
namespace {

std::vector<QPointer<Form>>& forms()
{
    static std::vector<QPointer<Form>> list;
    return list;
}

QPointer<Form>& mainFormRef()
{
    static QPointer<Form> form;
    return form;
}

}  // namespace

void Application::initialise()
{
    // Pictures and sounds are large blocks freed when their window closes.
    // glibc raises its mmap threshold after the first such free and then
    // takes them from the heap, which it seldom gives back: a fixed threshold
    // keeps each one mapped on its own and returned to the system when freed.
#ifdef M_MMAP_THRESHOLD  // glibc's; Windows' heap has no such setting
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    installFontSubstitutes();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/stored/mainicon.ico")));
}

Form* Application::mainForm()
{
    return mainFormRef();
}

void Application::setMainForm(Form* form)
{
    mainFormRef() = form;
}

int Application::run(Form* mainForm)
{
    setMainForm(mainForm);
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
    auto& list = forms();
    // Freed windows leave empty entries behind: drop them, so the list stays
    // as long as the number of live windows.
    std::erase_if(list, [](const QPointer<Form>& entry) { return entry.isNull(); });
    list.emplace_back(form);
}

void Application::release(Form* form)
{
    if (!form)
        return;
    // The style keeps the drawn faces of a window's buttons in Qt's pixmap
    // cache, keyed by that window's own palettes: once the window is gone they
    // are never found again, yet stay until the cache's 10 MB limit, about
    // 0.1 MB for each activity run. They go with the window; the main
    // window's few are drawn again at its next paint.
    QObject::connect(form, &QObject::destroyed, [] { QPixmapCache::clear(); });
    form->deleteLater();
}

}  // namespace tk
