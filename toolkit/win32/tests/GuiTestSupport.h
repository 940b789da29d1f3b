// Helpers of the in-process GUI tests: a shown form per test and real window messages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Forms.h"

namespace corvelle::test {

// A visible form for each test, emptied at the end. The window itself is shared by all
// tests: hiding or destroying an active window costs seconds under Wine without a window
// manager.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TForm* form = nullptr;
};

// Mouse messages in client coordinates of the control (windowless: of the control itself).
void Press(TControl* c, int x, int y);
void MoveTo(TControl* c, int x, int y, bool buttonDown = true);
void Release(TControl* c, int x, int y);
void Click(TControl* c, int x, int y);
void KeyDown(TWinControl* c, WORD vk);
void KeyUp(TWinControl* c, WORD vk);
void Type(TWinControl* c, const std::string& text);  // WM_CHAR per character
void Timer(TWinControl* c, UINT_PTR id);
void Pump();  // dispatches pending messages
// Colour of a pixel of the control painted off-screen.
TColor PixelOf(TControl* c, int x, int y);

}  // namespace corvelle::test
