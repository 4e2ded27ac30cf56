#pragma once

#include <stdexcept>
#include <string>

namespace assetc {

// What the compiler refuses. The message names the resource it is about.
struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "NAME: what" - the form every refusal takes.
[[noreturn]] inline void Refuse(const std::string& resource, const std::string& what) {
    throw AssetError(resource + ": " + what);
}

}  // namespace assetc
