// Program entry of Corvelle.exe: the exception reporter, the application, the main window
// and the message loop.
#include <windows.h>

#include "ExceptionLog.h"
#include "FMain.h"
#include "Forms.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace corvelle;
    // Armed before any window exists; its hooks are undone when the run ends.
    TTalvicLogUnit reporter;
    Application->Initialize();
    Application->SetTitle("Corvelle");
    Application->CreateForm<TfrmMain>();
    Application->Run();
    return 0;
}
