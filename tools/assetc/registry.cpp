#include "registry.h"

#include <algorithm>

#include "error.h"

namespace assetc {
namespace {

std::vector<RegisteredResource>& Registered() {
    static std::vector<RegisteredResource> registered;
    return registered;
}

std::vector<std::function<std::vector<RegisteredResource>()>>& Families() {
    static std::vector<std::function<std::vector<RegisteredResource>()>> families;
    return families;
}

bool IsStorable(const std::string& name) {
    if (name.empty() || name.size() > 12) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return c > ' ' && c < 0x7F && !(c >= 'a' && c <= 'z') && c != '/' && c != '\\';
    });
}

}  // namespace

Resource::Resource(std::string name, Builder build) {
    Registered().push_back({std::move(name), std::move(build)});
}

ResourceFamily::ResourceFamily(std::function<std::vector<RegisteredResource>()> members) {
    Families().push_back(std::move(members));
}

std::vector<RegisteredResource> RegisteredResources() {
    std::vector<RegisteredResource> sorted = Registered();
    for (const auto& family : Families()) {
        for (RegisteredResource& member : family()) sorted.push_back(std::move(member));
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.Name < b.Name; });
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (!IsStorable(sorted[i].Name)) {
            Refuse(sorted[i].Name, "not an archive name (upper case, 1 to 12 characters)");
        }
        if (i > 0 && sorted[i].Name == sorted[i - 1].Name)
            Refuse(sorted[i].Name, "registered twice");
    }
    return sorted;
}

}  // namespace assetc
