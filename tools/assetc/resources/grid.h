// The sum grid's box sprite, shared with the picture behind the grid, which
// hides the rating word's stage exactly where the boxes cover it.
#pragma once

#include "formats.h"

namespace assetc {

Image GridBox();

}  // namespace assetc
