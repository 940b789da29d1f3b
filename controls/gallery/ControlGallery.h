// A window showing every skinned control in its states, without a skin.
#pragma once

#include "Forms.h"

namespace corvelle {

// Builds the gallery form (not shown) owned by owner.
TForm* CreateControlGallery(TComponent* owner);

}  // namespace corvelle
