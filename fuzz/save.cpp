// The save file: the bytes are written as save.db in a fresh folder and the store opened on it. It
// must open, or keep the file aside byte for byte and start fresh; either way the store it gives
// keeps a write across a reopen and loses nothing it had read.
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The copies the store set aside (not their side files).
std::vector<fs::path> KeptCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("save.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sc;
    fuzz::QuietLog();
    const fs::path dir = fuzz::ScratchDir() / "store";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / "save.db";
    fuzz::WriteFile(file, data, size);

    SaveStore::Values before;
    {
        auto store = SaveStore::Open(file);
        if (!store) fuzz::Fail("no store");
        before = store->All();
        store->WriteInt("fuzz.probe", 7);
        before["fuzz.probe"] = int32_t{7};
    }

    const auto kept = KeptCopies(dir);
    if (kept.size() > 1) fuzz::Fail("more than one kept copy");
    if (kept.size() == 1) {
        if (ReadAll(kept[0]) != std::string(reinterpret_cast<const char*>(data), size))
            fuzz::Fail("the damaged file was not kept byte for byte");
        if (before.size() != 1) fuzz::Fail("a fresh store after damage has old values");
    }

    auto again = SaveStore::Open(file);
    if (!again) fuzz::Fail("no store on reopening");
    if (again->All() != before) {
        std::string diff;
        for (const auto& [key, value] : before) {
            auto it = again->All().find(key);
            if (it == again->All().end())
                diff += " lost " + key;
            else if (it->second != value)
                diff += " changed " + key;
        }
        for (const auto& [key, value] : again->All())
            if (!before.count(key)) diff += " gained " + key;
        for (const std::string& line : Log::Lines()) diff += "\n  log: " + line;
        fuzz::Fail("reopening lost or changed values:" + diff);
    }
    if (KeptCopies(dir).size() != kept.size()) fuzz::Fail("reopening a sound store set it aside");
    return 0;
}
