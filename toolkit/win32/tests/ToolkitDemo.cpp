// A minimal form: the smallest program built on the toolkit.
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

using namespace corvelle;

// Builds one form with a label, a rich edit that fills the client area and a bevel docked at the
// top, then runs the application's message loop. Each change to the edit rewrites the label with
// the current character count.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Application->Initialize();
    auto* form = Application->CreateForm<TForm>();
    form->SetCaption("Toolkit demo");
    form->SetPosition(TPosition::poScreenCenter);
    form->SetClientSize(400, 300);
    auto* top = new TLabel(form);
    top->SetParent(form);
    top->SetCaption("Type below; the counter follows.");
    top->SetBounds(8, 8, 300, 16);
    auto* edit = new TRichEdit(form);
    edit->SetParent(form);
    edit->SetAlign(TAlign::alClient);
    auto* bevel = new TBevel(form);
    bevel->SetParent(form);
    bevel->SetShape(TBevelShape::bsTopLine);
    bevel->SetHeight(30);
    bevel->SetAlign(TAlign::alTop);
    // The pointers are captured by value, and the form owns both controls, so they stay valid
    // while it exists.
    edit->OnChange = [=](TObject*) { top->SetCaption(Format("%d characters", edit->TextLength())); };
    Application->Run();
    return 0;
}
