// Fuzzes the map reader: the input is the text of a .tmj map. The map lies in a scratch folder that
// holds copies of the game's tilesets (tilesets/*.tsj, as the scenes name them) and of the test
// tileset (moor.tsj), so maps that name them read their tilesets too.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/TiledMap.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapChecks.h"

namespace fs = std::filesystem;

namespace {
std::string g_mapPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qm::fuzz::QuietLog();
    const fs::path dir = qm::fuzz::ScratchDir();
    fs::create_directories(dir / "tilesets");
    for (const fs::directory_entry& e : fs::directory_iterator(QM_FUZZ_SOURCE_DIR "/content/scenes/tilesets"))
        fs::copy_file(e.path(), dir / "tilesets" / e.path().filename(), fs::copy_options::overwrite_existing);
    fs::copy_file(QM_FUZZ_SOURCE_DIR "/tests/fixtures/maps/moor.tsj", dir / "moor.tsj",
                  fs::copy_options::overwrite_existing);
    g_mapPath = (dir / "map.tmj").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qm::TiledMap map;
    std::vector<std::string> errors;
    const bool ok = qm::ParseTiledMap(std::string(qm::fuzz::Text(data, size)), g_mapPath, map, errors);
    qm::fuzz::CheckMap(ok, map, errors);
    qm::fuzz::EndInput();
    return 0;
}
