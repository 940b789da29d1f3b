// control-gallery.exe: shows every skinned control in its states.
#include "ControlGallery.h"

using namespace corvelle;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Application->Initialize();
    Application->AddForm(CreateControlGallery(Application));
    Application->Run();
    return 0;
}
