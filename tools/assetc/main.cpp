// assetc: compiles the game's pictures, sprites, animations, fonts and task
// file from their sources and checks each against what the program needs.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "check.h"
#include "contact.h"
#include "error.h"
#include "icon.h"
#include "languages.h"
#include "manifest.h"
#include "registry.h"

namespace fs = std::filesystem;
using namespace assetc;

namespace {

std::map<std::string, Bytes> BuildAll() {
    std::map<std::string, Bytes> built;
    for (const RegisteredResource& resource : RegisteredResources()) {
        Bytes bytes = resource.Build();
        CheckResource(resource.Name, bytes);
        built.emplace(resource.Name, std::move(bytes));
    }
    CheckTogether(built);
    return built;
}

// Only changed files are rewritten, so that the archive step sees real change.
void WriteIfChanged(const fs::path& path, const Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        Bytes old{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (old == bytes) return;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw AssetError("cannot write " + path.string());
}

int Build(const fs::path& folder) {
    std::map<std::string, Bytes> built = BuildAll();
    fs::create_directories(folder);
    for (const auto& item : fs::directory_iterator(folder)) {
        if (!built.count(item.path().filename().string())) fs::remove(item.path());
    }
    for (const auto& [name, bytes] : built) WriteIfChanged(folder / name, bytes);
    for (const std::string& name : RequiredResources()) {
        if (!built.count(name)) std::cerr << "assetc: note: " << name << " is not made yet\n";
    }
    return 0;
}

int List() {
    for (const auto& [name, bytes] : BuildAll()) std::cout << name << " " << bytes.size() << "\n";
    return 0;
}

int Pot(const fs::path& path) {
    const std::string pot = PotFile();
    WriteIfChanged(path, Bytes(pot.begin(), pot.end()));
    return 0;
}

int Usage() {
    std::cerr
        << "usage: assetc build OUTDIR      compile and check every resource into OUTDIR\n"
           "       assetc contact OUTDIR    write the contact sheet's pages into OUTDIR\n"
           "       assetc list              compile, check and list names and sizes\n"
           "       assetc icons OUTDIR      write the desktop icon, zottel-N.png per size\n"
           "       assetc pot FILE          write the translators' template (po/zottel.pot)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "build" && argc == 3) return Build(argv[2]);
        if (command == "contact" && argc == 3) {
            for (const std::string& page : WriteContactSheet(argv[2], BuildAll()))
                std::cout << page << "\n";
            return 0;
        }
        if (command == "list" && argc == 2) return List();
        if (command == "pot" && argc == 3) return Pot(argv[2]);
        if (command == "icons" && argc == 3) {
            WriteIcons(argv[2]);
            return 0;
        }
    } catch (const std::exception& error) {
        std::cerr << "assetc: " << error.what() << "\n";
        return 1;
    }
    return Usage();
}
