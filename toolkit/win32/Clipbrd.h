// Clipboard text and the system beep.
#pragma once

#include <string>

namespace corvelle {

// The clipboard's CF_TEXT content ("" when none or when the clipboard is busy).
std::string ClipboardText();
// Replaces the clipboard content with text; false when the clipboard could not be opened.
bool SetClipboardText(const std::string& text);
bool ClipboardHasText();

// The system default beep (refused keys). Counted so that tests can observe it.
void Beep();
unsigned BeepCount();

}  // namespace corvelle
