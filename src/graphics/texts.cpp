#include "graphics/texts.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "devices/runtime/runtime.h"

namespace {

constexpr uint16_t kHeaderBytes = 12;
// Far more than the few dozen short texts a language has.
constexpr int32_t kMaxTextBytes = 16384;

bool german = true;
std::map<std::string, std::string, std::less<>> translations;

bool IsGerman() {
    return TextLanguage() == "de";
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

void ReadPairs(const std::vector<uint8_t>& bytes) {
    size_t at = kHeaderBytes;
    auto take = [&](std::string& text) {
        if (at >= bytes.size() || at + 1 + bytes[at] > bytes.size()) return false;
        text.assign(bytes.begin() + static_cast<ptrdiff_t>(at) + 1,
                    bytes.begin() + static_cast<ptrdiff_t>(at) + 1 + bytes[at]);
        at += 1 + text.size();
        return true;
    };
    std::string from, to;
    while (take(from) && take(to)) translations[from] = to;
}

}  // namespace

void LoadTexts() {
    german = IsGerman();
    translations.clear();
    if (german) return;
    OpenResource("LANG_" + Upper(TextLanguage()) + ".TXT");
    int32_t size = ResourceSize();
    if (size < kHeaderBytes || size > kMaxTextBytes)
        StopOnResource("LANG_" + Upper(TextLanguage()) + ".TXT is not a text resource");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    ReadResource(bytes.data(), static_cast<uint16_t>(size));
    CloseResource();
    ReadPairs(bytes);
}

std::string_view Translate(std::string_view text) {
    if (german) return text;
    auto found = translations.find(text);
    return found == translations.end() ? text : std::string_view(found->second);
}

std::string FontResourceName(std::string_view name) {
    std::string resource(name);
    size_t dot = resource.find('.');
    if (german || dot == std::string::npos) return resource;
    return resource.insert(dot, "L");
}

void ResetTexts() {
    german = true;
    translations.clear();
}
