/*
 * Runs a handler, turning anything it throws into an error box.
 */
#include "toolkit/guard.h"

#include "toolkit/message_boxes.h"

#include <QString>
#include <exception>

namespace tk {

void guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        // Messages must be UTF-8, or non-ASCII text shows garbled.
        showErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        showErrorBox(QStringLiteral("Unknown error"));
    }
}

}  // namespace tk
