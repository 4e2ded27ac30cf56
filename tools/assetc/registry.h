// The resources the compiler makes. Each source in resources/ registers one
// builder per resource with a static Resource object:
//
//   static const assetc::Resource kMouse("MOUSE.SPR", [] {
//       return assetc::EncodeSprite("MOUSE.SPR", DrawPointer(), assetc::kModeTransparent);
//   });
//
// The name is the one the archive stores (upper case, at most 12 characters).
// Builders run in name order, each on its own; they must give the same bytes
// on every run (fixed seeds, no clock, no environment).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formats.h"

namespace assetc {

using Builder = std::function<Bytes()>;

struct RegisteredResource {
    std::string Name;
    Builder Build;
};

struct Resource {
    Resource(std::string name, Builder build);
};

// Resources whose names the compiler learns only when it runs (one text
// resource per language of po/LINGUAS): the function lists them.
struct ResourceFamily {
    explicit ResourceFamily(std::function<std::vector<RegisteredResource>()> members);
};

// Every registered resource, sorted by name. Throws AssetError for a name
// registered twice or one the archive cannot store.
std::vector<RegisteredResource> RegisteredResources();

}  // namespace assetc
