#pragma once
// Every program of ours with a window calls this right after creating its
// QApplication (which sets the locale from the environment).

namespace dpu {

// Outside a UTF-8 locale (a fresh Debian has no LANG at all) Xlib stores
// Cyrillic window titles in WM_NAME as Latin-1 garbage, which window lists
// and tools read. Only the character type becomes C.UTF-8: dates and
// numbers still follow the user's locale.
void keepUtf8CharacterType();

}  // namespace dpu
