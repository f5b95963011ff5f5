#include "core/utf8_character_type.h"

#include <clocale>
#include <cstring>

#include <langinfo.h>

namespace dpu {

void keepUtf8CharacterType()
{
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace dpu
