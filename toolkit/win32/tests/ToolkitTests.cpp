// In-process tests of the toolkit under Wine: messages in, state and pixels out.
#include <gtest/gtest.h>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

using namespace corvelle;

TEST(ToolkitSmoke, FormOpens) {
    auto* form = new TForm(nullptr);
    form->SetClientSize(200, 100);
    form->Show();
    EXPECT_TRUE(form->HandleAllocated());
    EXPECT_TRUE(::IsWindowVisible(form->Handle()));
    delete form;
}
