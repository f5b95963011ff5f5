#pragma once
// Every event handler runs through guarded(): a failure ends the handler at the
// step where it happened, is shown in the error box, and never escapes into
// Qt's event loop. The program then goes on with the next event.

#include <functional>

namespace tk {

void guarded(const std::function<void()>& handler);

}  // namespace tk
