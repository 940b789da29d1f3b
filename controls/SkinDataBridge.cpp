// The only unit that reads the skin data's own header.
#include "SkinData.h"

namespace corvelle {

int bsFindControlIndex(TbsSkinData* data, const std::string& name) {
    if (!data || data->Empty()) return -1;
    return data->FindControlIndex(name);
}

}  // namespace corvelle
