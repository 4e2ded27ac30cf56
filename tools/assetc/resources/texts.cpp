// One text resource per language of po/LINGUAS, from its compiled PO file;
// a text without a translation stays German, and the build says so.
#include <iostream>

#include "languages.h"
#include "registry.h"

namespace assetc {
namespace {

std::vector<RegisteredResource> TextResources() {
    std::vector<RegisteredResource> resources;
    for (const Translation& translation : Translations()) {
        for (const std::string& german : translation.Missing) {
            std::cerr << "assetc: note: po/" << translation.Code << ".po has no translation of \""
                      << german << "\": it stays German\n";
        }
        resources.push_back({TextResourceName(translation.Code),
                             [&translation] { return EncodeTexts(translation); }});
    }
    return resources;
}

const ResourceFamily kTexts(TextResources);

}  // namespace
}  // namespace assetc
