// Program entry of Corvelle.exe: the application, the main window and the message loop.
#include <windows.h>

#include "FMain.h"
#include "Forms.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace corvelle;
    Application->Initialize();
    Application->SetTitle("Corvelle");
    Application->CreateForm<TfrmMain>();
    Application->Run();
    return 0;
}
