#include "core/utf8_character_type.h"

#include <clocale>
#include <cstring>

#ifndef _WIN32
#include <langinfo.h>
#endif

namespace dpu {

void keepUtf8CharacterType()
{
#ifndef _WIN32
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
    // Windows has no Xlib window names; titles go through wide calls.
}

}  // namespace dpu
