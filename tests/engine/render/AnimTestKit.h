#pragma once
// Shared by the animator, particle and resource-path tests: sheets of solid-coloured
// frames written into a fresh content folder, graph files beside them, and stand-ins
// for the game's sheets made from the frame counts and tags their .art files declare.
#include <stb_image_write.h>

#include <fstream>
#include <sstream>

#include "engine/core/Random.h"
#include "engine/render/Animator.h"
#include "engine/render/Resources.h"
#include "tests/engine/render/RenderTestKit.h"

namespace qmtest {

namespace fs = std::filesystem;

// The game's content folder (graphs, art sources).
inline const std::string kContentDir = std::string(QM_TEST_FIXTURES) + "/../../content";

inline void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TagSpec {
    std::string name;
    int from, to;
    std::string direction = "forward";
};

// Frame i's colour in a sheet made by WriteSheet (shade 0 or another for a costume).
inline RGB FrameColor(int i, int shade = 0) {
    return {(40 * i + 20) % 256, shade == 0 ? 200 : 60, shade == 0 ? 10 : 240};
}

// A sheet of 2x2 frames named names[i], each one solid colour FrameColor(i, shade), lasting
// durations[i] ms (100 when not given), pivot at the top-left corner.
inline void WriteSheet(const fs::path& root, const std::string& path, const std::vector<std::string>& names,
                       const std::vector<int>& durations = {}, const std::vector<TagSpec>& tags = {},
                       int shade = 0) {
    const int n = static_cast<int>(names.size());
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * 2 * 2 * 4);
    for (int i = 0; i < n; ++i) {
        RGB c = FrameColor(i, shade);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * n * 2 + i * 2 + x) * 4];
                p[0] = static_cast<uint8_t>(c.r);
                p[1] = static_cast<uint8_t>(c.g);
                p[2] = static_cast<uint8_t>(c.b);
                p[3] = 255;
            }
    }
    fs::path base = root / "sprites" / path;
    fs::create_directories(base.parent_path());
    ASSERT_NE(stbi_write_png((base.string() + ".png").c_str(), n * 2, 2, 4, rgba.data(), n * 2 * 4), 0);
    std::string json = "{\"frames\":[";
    for (int i = 0; i < n; ++i) {
        int d = i < static_cast<int>(durations.size()) ? durations[static_cast<size_t>(i)] : 100;
        json += (i ? "," : "") + std::string("{\"filename\":\"") + names[static_cast<size_t>(i)] +
                "\",\"frame\":{\"x\":" + std::to_string(i * 2) +
                ",\"y\":0,\"w\":2,\"h\":2},\"duration\":" + std::to_string(d) +
                ",\"pivot\":{\"x\":0,\"y\":0}}";
    }
    json += "],\"meta\":{\"frameTags\":[";
    for (size_t i = 0; i < tags.size(); ++i)
        json += (i ? "," : "") + std::string("{\"name\":\"") + tags[i].name +
                "\",\"from\":" + std::to_string(tags[i].from) + ",\"to\":" + std::to_string(tags[i].to) +
                ",\"direction\":\"" + tags[i].direction + "\"}";
    json += "]}}";
    WriteText(base.string() + ".json", json);
}

// Frames named "1".."n".
inline std::vector<std::string> Numbered(int n) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i)
        names.push_back(std::to_string(i));
    return names;
}

// A stand-in for a game sheet: the frames ("1".."n") and tags ("anim NAME A-B ...",
// frame numbers from 1) its .art source declares, with the durations it gives
// ("fps F" or "ms M").
inline void WriteStandIn(const fs::path& root, const std::string& sheetPath, const fs::path& art) {
    std::istringstream in(ReadText(art));
    ASSERT_TRUE(in.good()) << art;
    std::string line;
    int frames = 0;
    std::vector<TagSpec> tags;
    std::vector<std::pair<TagSpec, int>> timed;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "frame") {
            int f = 0;
            words >> f;
            frames = std::max(frames, f);
        } else if (word == "anim") {
            std::string name, range, unit;
            double amount = 0;
            words >> name >> range >> unit >> amount;
            int a = std::stoi(range.substr(0, range.find('-')));
            int b = std::stoi(range.substr(range.find('-') + 1));
            TagSpec t{name, a - 1, b - 1};
            tags.push_back(t);
            int ms = unit == "fps" ? static_cast<int>(1000 / amount + 0.5) : static_cast<int>(amount);
            timed.push_back({t, ms});
        }
    }
    ASSERT_GT(frames, 0) << art;
    std::vector<int> durations(static_cast<size_t>(frames), 100);
    for (auto& [t, ms] : timed)
        for (int f = t.from; f <= t.to; ++f)
            durations[static_cast<size_t>(f)] = ms;
    WriteSheet(root, sheetPath, Numbered(frames), durations, tags);
}

// A render world with a fresh content folder as the only root.
class AnimWorld : public RenderWorld {
  protected:
    void SetUp() override {
        RenderWorld::SetUp();
        qm::Resources::Clear();
        root = TempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        qm::Resources::SetRoots({root.string()});
    }
    void TearDown() override {
        qm::Resources::Clear();
        RenderWorld::TearDown();
    }

    void WriteGraph(const std::string& name, const std::string& text) {
        WriteText(root / "animators" / (name + ".json"), text);
    }

    // An object with a SpriteRenderer and an Animator playing the graph.
    qm::Animator* MakeAnimated(const std::string& graph, const std::string& name = "Animated") {
        qm::GameObject* go = world.CreateObject(name);
        go->AddComponent<qm::SpriteRenderer>();
        auto* a = go->AddComponent<qm::Animator>();
        a->SetGraph(graph);
        return a;
    }

    // The name of the sprite the object's renderer shows ("-" for none).
    static std::string Shown(const qm::Behaviour* b) {
        const qm::Sprite* s = b->gameObject()->GetComponent<qm::SpriteRenderer>()->sprite();
        return s ? s->name : "-";
    }

    fs::path root;
};

} // namespace qmtest
