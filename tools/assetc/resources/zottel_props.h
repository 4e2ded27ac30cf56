// Small things Zottel's world shares between resources: the nut, which
// falls and piles up in game 4 and lies beside him when he is knocked out.
#pragma once

#include "formats.h"

namespace assetc::zottel {

// A hazelnut, 9 x 10 pixels, its rim included.
Image Nut();

}  // namespace assetc::zottel
